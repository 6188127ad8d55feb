/*
 * Each reading's lead enters a window whose best, plus lostMs, is compared with the previous level
 * less its allowed sinking. The window holds raw leads, so a raised lostMs also applies to earlier
 * readings.
 */
#include "platform/sound/position_lead.h"

#include <algorithm>

void PositionLead::Reset() { *this = PositionLead(); }

double PositionLead::Read(double positionMs, double atMs) {
    const double readMs = positionMs - atMs;
    const double sunkMs = levelMs - kSlowerDevice * (atMs - lastAtMs);  // as low as rule 2 lets it be
    if (!recent.empty() && sunkMs - (readMs + lostMs) > kMostLostMs) recent.clear();  // rule 4
    const bool fresh = recent.empty();
    lastAtMs = atMs;
    recent.emplace_back(atMs, readMs);
    while (recent.front().first < atMs - kRecentMs) recent.pop_front();
    double bestMs = readMs;  // rule 1
    for (const auto& reading : recent) bestMs = std::max(bestMs, reading.second);
    const double leadMs = bestMs + lostMs;
    levelMs = fresh ? leadMs : std::max(leadMs, sunkMs);
    if (levelMs - leadMs <= kUnevenMs) return leadMs;
    // With levelMs 50 and leadMs 40 this adds 10, so the same best reading next gives 50.
    lostMs += levelMs - leadMs;  // rule 3
    return levelMs;
}
