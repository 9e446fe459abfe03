// The one-flag rule sets, named by their number, and what each spelling rule stands for.
#pragma once

#include "input/RuleBits.h"

#include <array>
#include <cstddef>
#include <utility>

//  0 second n of "nn" for ン where a single n would also do   1 key typed right after a single n
//  2 shi sha shu she sho       3 si sya syu sye syo          4 chi cha chu che cho
//  5 ti cya cyu cye cyo        6 tsu    7 tu    8 fu    9 hu    10 zi    11 ji
// 12 small kana with l         13 small kana with x          14 xyi lyi xye lye
// 15 xi li xe le               16 vye   17 vi vyi ve         18 qwa qwi qwe qwo
// 19 qa qyi qe qo              20 kwa   21 qa for クァ       22 zya zyi zyu zye zyo (and swa...)
// 23 ja jyi ju je jo jya jyu jyo      24 fya fyi fyu fye     25 fa fi fe fo
// 26 tya tyu tye tyo           27 cha.. and cya..            28 cya cyu cye cyo
// 29 cha chu che cho           30 small kana typed by themselves (standalone ッ, split chunk)
// 31 a two-kana chunk at once, the doubled consonant for ッ  32 the x of "xn"
// 33 the first n of "nn" (and of a single n)                  34 ca cu co ci ce
// 35 ka ku ko si shi se        36 jya jyu jyo                37 ja ju jo
constexpr std::size_t kRuleCount = 38;

namespace rule_mask_detail {
template <std::size_t... N> constexpr std::array<RuleBits, sizeof...(N)> Make(std::index_sequence<N...>) {
    return {RuleBits(1ULL << N)...};
}
} // namespace rule_mask_detail

// RuleMask[n] holds flag n alone.
inline constexpr std::array<RuleBits, kRuleCount> RuleMask =
    rule_mask_detail::Make(std::make_index_sequence<kRuleCount>());
