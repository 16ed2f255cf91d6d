// Scene files come from anyone: a reader must refuse with a Failure, never crash or hang.
#include "app/core/failure.h"
#include "app/effect/media/scene_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const pavexa::SceneFile file = pavexa::parseSceneFile(pavexa::fuzz::bytesOf(data, size), "/scenes");
        // What was read must write again: the writer refuses only what the reader would.
        QHash<int, QString> paths;
        for (const pavexa::SceneMediaRef& media : file.media)
            paths.insert(media.id, media.path);
        pavexa::parseSceneFile(pavexa::sceneFileJson(file.scene, paths, "/scenes"), "/scenes");
    } catch (const pavexa::Failure&) {
    }
    return 0;
}
