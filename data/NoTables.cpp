// Placeholder translation unit until the generated tables are embedded.
