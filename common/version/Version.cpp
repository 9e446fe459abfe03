// The message and replay format version and the notice of features an older version lacks.
#include "common/version/Version.h"

bool Version::LowerEffectiveVersion(int version) {
    int seen = effective_.load(std::memory_order_acquire);
    while (version < seen) {
        // A failed exchange reloads `seen` and the loop tests again: with 203 in effect, a call
        // for 200 that loses to one storing 183 ends with false.
        if (effective_.compare_exchange_weak(seen, version, std::memory_order_acq_rel)) {
            return true;
        }
    }
    return false;
}

std::u16string Version::GetNotice() const {
    const int effective = GetVersion();
    if (effective >= current_) {
        return std::u16string();
    }
    std::u16string lines;
    if (effective < 172) {
        lines += u"\n・ローマ字の「SHE」入力";
    }
    if (effective < 182) {
        lines += u"\n・Qwertyの「CA，CI，CU，CE，CO」入力";
    }
    if (effective < 183) {
        lines += u"\n・Dvorakの「CA，CI，CU，CE，CO」入力";
    }
    if (effective < 200) {
        lines += u"\n・英語キーボード";
        lines += u"\n・入力方式カスタマイズの送信";
    }
    // Version 200 itself still lacks this input, so it gets this line alone; 201 and 202 get no
    // line and return empty below, without the heading.
    if (effective <= 200) {
        lines += u"\n・ローマ字の「JYA，JYU，JYO」入力";
    }
    if (lines.empty()) {
        return lines;
    }
    return u"相手のバージョンに合わせます。以下の機能は利用できません。" + lines;
}
