#pragma once

namespace sb {

// Registers the ad countdowns and the advertisement placements.
void registerAdsTypes();

}  // namespace sb
