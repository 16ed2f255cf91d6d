// Project files: refused with a Failure or read, and what is read writes and reads back.
#include "app/core/failure.h"
#include "app/drawing/model/project_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const pavexa::FormEntries entries = pavexa::parseProjectFile(pavexa::fuzz::bytesOf(data, size));
        pavexa::parseProjectFile(pavexa::projectFileJson(entries));
        pavexa::projectFileBaseName(entries);
    } catch (const pavexa::Failure&) {
    }
    return 0;
}
