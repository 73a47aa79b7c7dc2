// A host program built against the installed package: builds a mesh,
// writes it as text and reads it back into an empty object.
#include <QelSubd.h>

#include <cstdio>
#include <memory>
#include <sstream>

int main() {
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float uvs[] = {0, 0};
    const int counts[] = {4};
    const int indices[] = {0, 1, 2, 3};
    const int uvIndices[] = {0, 0, 0, 0};
    const int tags[] = {7};
    std::unique_ptr<QelSubd> mesh(
        QelSubd::build(4, positions, 1, uvs, 1, counts, indices, uvIndices, tags, false, false));
    std::ostringstream text;
    if (!mesh->write(text)) return 1;
    std::unique_ptr<QelSubd> copy(QelSubd::build());
    std::istringstream in(text.str());
    if (!copy->read(in)) return 2;
    std::ostringstream again;
    copy->write(again);
    if (again.str() != text.str() || copy->getNumVertices(false) != 4) return 3;
    std::printf("round trip of %d vertices and %d faces\n", copy->getNumVertices(false),
                copy->getNumFaces(false));
    return 0;
}
