// The scoring rule: its integer vector both ways and its description.
#include "game/message/Rule.h"

#include "common/foundation/StringHelper.h"

#include <cstddef>

// Turns the scoring rule into a flat integer vector, back again, and into the Japanese text shown
// to players. The vector carries no field names, so ToIntVector and FromIntVector must keep the
// same order, and GetIntVectorCount must repeat the conditions under which ToIntVector writes. The
// target score is not part of the vector; it appears only in the description.
int Rule::GetPlacePoints(int index) const {
    return index >= 0 && index < kPlaceCount ? placePoints[static_cast<std::size_t>(index)] : 0;
}

int Rule::GetIntVectorCount() const {
    int count = 2 + kPlaceCount;
    if (winnerMode == 0 || winnerMode == 1) {
        count += 1;
    }
    // With winner mode 0, per-word mode 1 gives 6 + 1 + 1 = 8, one less than mode 0, which also
    // carries the partial points flag.
    if (perWordMode == 0) {
        count += 2;
    } else if (perWordMode == 1) {
        count += 1;
    }
    return count;
}

void Rule::ToIntVector(std::vector<int>& out) const {
    if (winnerMode == 0 || winnerMode == 1) {
        out.push_back(winnerMode);
    }
    if (perWordMode == 0) {
        out.push_back(0);
        out.push_back(partialPoints ? 1 : 0);
    } else if (perWordMode == 1) {
        out.push_back(1);
    }
    out.push_back(missPenalty);
    out.push_back(noMissBonus);
    for (int points : placePoints) {
        out.push_back(points);
    }
}

// Walks the vector once, checking for the end before each read. For example {1, 0, 1, 5, 10, 4, 3,
// 2, 1} gives winner mode 1, per-word mode 0 with partial points, penalty 5, bonus 10 and place
// points 4, 3, 2, 1.
void Rule::FromIntVector(const std::vector<int>& values) {
    std::size_t at = 0;
    const auto more = [&] { return at < values.size(); };
    if (more() && (values[at] == 0 || values[at] == 1)) {
        winnerMode = values[at++];
    }
    if (more() && values[at] == 0) {
        perWordMode = 0;
        ++at;
        if (more()) {
            partialPoints = values[at++] == 1;
        }
    } else if (more() && values[at] == 1) {
        // No flag follows mode 1, so partialPoints keeps its earlier value.
        perWordMode = 1;
        ++at;
    }
    if (more()) {
        missPenalty = values[at++];
    }
    if (more()) {
        noMissBonus = values[at++];
    }
    for (int& points : placePoints) {
        if (more()) {
            points = values[at++];
        }
    }
}

std::u16string Rule::GetDescription() const {
    std::u16string text;
    text += u"ゲームの終了条件\r\n";
    text += u"[得点が" + IntToString(targetScore) + u"点に達する]\r\n";
    text += u"勝敗の決定方法\r\n[";
    if (winnerMode == 0) {
        text += u"トータルポイント";
    } else if (winnerMode == 1) {
        text += u"対戦用点数";
    }
    text += u"]\r\n";
    text += u"1ワードごとの勝敗の決定方法\r\n[";
    if (perWordMode == 0) {
        text += u"誰かが打ち切った時点で終了";
        if (partialPoints) {
            text += u"（打ち切った割合に応じて点数を与える）";
        }
    } else if (perWordMode == 1) {
        text += u"全員が打ち切るまで待つ";
    }
    text += u"]\r\n";
    text += u"ミス入力時に減らされる得点\r\n[" + IntToString(missPenalty) + u"]\r\n";
    text += u"ノーミスボーナス\r\n[" + IntToString(noMissBonus) + u"]\r\n";
    text += u"順位ごとの点数\r\n";
    for (int place = 1; place <= kPlaceCount; ++place) {
        // Places are shown from 1 but stored from 0.
        text += IntToString(place) + u"着[" + IntToString(GetPlacePoints(place - 1)) + u"]\r\n";
    }
    return text;
}
