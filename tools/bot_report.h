#pragma once
#include <string>

namespace bot {

// Turns per-level results (one JSON object a line) and the campaign record into a Markdown table
// and a PNG plot; returns the exit status (1 when a goal is missed or a file cannot be written).
int WriteReport(const std::string& results, const std::string& campaign, const std::string& md,
                const std::string& png);

}  // namespace bot
