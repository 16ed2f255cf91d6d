// Recovery files are read at every start: a bad one must be refused, never stop the start.
#include "app/core/failure.h"
#include "app/recovery/unsaved_work.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = pavexa::fuzz::bytesOf(data, size);
    pavexa::isNewerUnsavedWork(json);
    try {
        const pavexa::UnsavedWork work = pavexa::parseUnsavedWork(json, "/recovery", 1);
        pavexa::parseUnsavedWork(pavexa::unsavedWorkJson(work, "/recovery"), "/recovery", 1);
    } catch (const pavexa::Failure&) {
    }
    return 0;
}
