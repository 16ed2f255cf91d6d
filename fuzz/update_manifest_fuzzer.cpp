// The update manifest comes over the network: decoded or refused with a reason.
#include "app/services/update/updater_info.h"
#include "app/services/update/updater_version.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    if (const auto info = pavexa::decodeManifest(pavexa::fuzz::bytesOf(data, size), &error))
        pavexa::compareVersion(info->version, QStringLiteral("1.3.1"));
    return 0;
}
