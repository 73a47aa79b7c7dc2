"""The type stubs name what the module has, with the same parameters."""

import ast
import os
import re

import qelsubd


def stub_classes():
    path = os.path.join(os.path.dirname(qelsubd.__file__), "__init__.pyi")
    tree = ast.parse(open(path).read())
    classes = {"": {}}  # "" holds the functions of the module
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            classes[""][node.name] = [a.arg for a in node.args.args + node.args.kwonlyargs]
        if isinstance(node, ast.ClassDef):
            members = {}
            for item in node.body:
                if isinstance(item, ast.FunctionDef):
                    members[item.name] = [a.arg for a in item.args.args + item.args.kwonlyargs]
                elif isinstance(item, ast.AnnAssign):
                    members[item.target.id] = None
            classes[node.name] = members
    return classes


def runtime_parameters(function):
    """Parameter names from the signature line pybind11 puts in a docstring."""
    first = function.__doc__.splitlines()[0]
    inside = first[first.index("(") + 1:first.rindex(")")]
    return [re.match(r"\s*(\w+)", part).group(1) for part in inside.split(",") if part.strip()]


def test_stubs_match_the_module():
    classes = stub_classes()
    assert set(classes) - {""} | set(classes[""]) == set(qelsubd.__all__)
    for name, members in classes.items():
        runtime = getattr(qelsubd, name) if name else qelsubd
        public = {m for m in dir(runtime) if not m.startswith("_")}
        if name:
            assert public == {m for m in members if not m.startswith("_")}, name
        for member, parameters in members.items():
            function = getattr(runtime, member)
            if parameters is None or isinstance(function, property):
                continue
            expected = runtime_parameters(function)
            assert parameters == expected, f"{name}.{member}"
