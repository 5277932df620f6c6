#include "effects/csAssistNote.h"

#include "model/GameSettings.h"

namespace quellix {

std::string csAssistNote::line() {
    const GameSettings& s = GameSettings::current;
    if (!s.assistActive()) return {};
    std::string out = "Played with assists:";
    if (s.chainSpeedPercent != 100) out += " chain speed " + std::to_string(s.chainSpeedPercent) + " %";
    if (s.chainSpeedPercent != 100 && s.extraMoves != 0) out += ",";
    if (s.extraMoves != 0) out += " " + std::to_string(s.extraMoves) + " extra moves";
    return out;
}

void csAssistNote::OnEnable() {
    if (text) text->setText(line());
}

}  // namespace quellix
