#pragma once

#include <QString>

#include "app/pricing/money.h"

namespace pavexa {

// The amount in Chinese financial capitals as a cheque or an invoice writes it:
// "人民币壹仟陆佰捌拾元零叁角贰分", "人民币壹拾元整", "人民币伍角整". The zeros follow the
// bank rules, picking one of the forms they allow where they allow two:
// - a run of zeros between two written digits reads one 零 ("叁仟零伍元"), also where it spans a
//   万 or 亿 ("壹亿零伍拾万元"), but none when the lower section starts with its thousands digit
//   ("壹拾万柒仟元");
// - a whole amount ending in zero yuan with jiao to follow writes 零 after 元 ("捌拾元零叁角");
// - zero jiao between yuan and fen writes 零 ("叁仟零伍元零捌分");
// - no yuan at all writes neither 元 nor a leading 零 ("伍角整"), and nothing at all "零元整";
// - a leading ten is "壹拾"; "整" closes an amount that ends at 元 or 角.
// Throws Failure::badInput for a negative amount or one of a trillion yuan or more.
QString capitalNumerals(Money amount);

}  // namespace pavexa
