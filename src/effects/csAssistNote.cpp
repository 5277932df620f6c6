#include "effects/csAssistNote.h"

#include "model/GameSettings.h"

namespace quellix {

std::string csAssistNote::line() {
    const GameSettings& s = GameSettings::current;
    if (!s.assistActive()) return {};
    std::string out = "Played with assists:";
    // Appended piece by piece (a literal put before a temporary string trips GCC 12's
    // -Wrestrict at -O3).
    if (s.chainSpeedPercent != 100) {
        out += " chain speed ";
        out += std::to_string(s.chainSpeedPercent);
        out += " %";
    }
    if (s.chainSpeedPercent != 100 && s.extraMoves != 0) out += ",";
    if (s.extraMoves != 0) {
        out += ' ';
        out += std::to_string(s.extraMoves);
        out += " extra moves";
    }
    return out;
}

void csAssistNote::OnEnable() {
    if (text) text->setText(line());
}

}  // namespace quellix
