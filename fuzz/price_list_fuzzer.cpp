// Price lists come from colleagues' files: refused with a Failure or read, and what is read
// writes and reads back to the same list.
#include <cstdlib>

#include "app/core/failure.h"
#include "app/pricing/price_list_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pavexa::PriceList list;
    try {
        list = pavexa::parsePriceList(pavexa::fuzz::bytesOf(data, size));
    } catch (const pavexa::Failure&) {
        return 0;
    }
    // A list we accepted must survive its own writer: a refusal here is a fault of ours.
    const QByteArray written = pavexa::priceListJson(list);
    if (pavexa::priceListJson(pavexa::parsePriceList(written)) != written) std::abort();
    return 0;
}
