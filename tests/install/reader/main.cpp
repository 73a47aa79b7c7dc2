// A host program built against the installed readers: loads the OBJ named
// on the command line, and reports a refused file as the tool would.
#include <QelSubdIO.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        const std::unique_ptr<QelSubd> mesh = qelsubd::io::loadMesh(argv[1]);
        std::printf("%d faces, %d sharp edges, %d holes\n", mesh->getNumFaces(false),
                    mesh->getNumSharpEdges(), mesh->getNumHoleFaces());
    } catch (const qelsubd::io::LoadError& e) {
        std::printf("refused: %s\n", e.what());
        return 1;
    }
    return 0;
}
