#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class BannerView;
class Entity;
class Image;
class Text;
class World;

// Sits on an interstitial's overlay: counts the close delay down in real time (the game's
// time is stopped behind an advertisement), unlocks the close button, and passes the
// player's taps to the SDK. The close button takes presses even while locked, so that a
// press on it never falls through to the game behind.
class AdOverlayControl : public Component {
public:
    float closeDelay = 5.0f;
    Ref<Text> countdown;
    Ref<Image> closeImage;

    static void reflect(TypeBuilder<AdOverlayControl>& t);
    void start() override;
    void update() override;

    // The close button: ends the advertisement once the delay has run out.
    void Close();
    // A tap on the advertisement itself: the player follows it out of the game.
    void Follow();

    float remaining() const { return remaining_; }

private:
    void refresh();
    float remaining_ = 0.0f;
};

// The full-screen overlay of an interstitial on screen, on top of every canvas.
Entity* buildInterstitialOverlay(World& world, float closeDelay);
// A banner's strip at its screen position.
Entity* buildBannerOverlay(World& world, const BannerView& banner);

// Registers the overlay's component type.
void registerAdsPlatformTypes();

}  // namespace sb
