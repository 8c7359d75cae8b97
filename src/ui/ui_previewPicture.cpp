/*
 * Swaps the Image's plain colour for the sprite at `picture`, once, at awake; a check or a load
 * that fails leaves the Image as it was.
 */
#include "ui/ui_previewPicture.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/data/asset_path.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace sb {

void ui_previewPicture::reflect(TypeBuilder<ui_previewPicture>& t) {
    t.field("picture", &ui_previewPicture::picture);
}

void ui_previewPicture::awake() {
    Image* image = getComponent<Image>();
    if (!image || picture.empty()) return;
    std::string why;
    // Checked before the path reaches the file system.
    if (!isSafeAssetPath(picture, &why)) {
        Log::warning("preview picture: " + why + ": \"" + picture + "\"");
        return;
    }
    std::error_code ec;
    // With `ec` a file system error does not throw: it gives false and ends here like a missing
    // file.
    if (!std::filesystem::exists(world().assets().fullPath(picture), ec)) {
        Log::info("no preview picture " + picture + " yet; the card shows its colour");
        return;
    }
    std::string error;
    Asset<Sprite> sprite = world().assets().get<Sprite>(picture, &error);
    if (sprite) {
        image->sprite = sprite;
        // The tint was the stand-in's colour; the picture shows as it was rendered.
        image->color = {1, 1, 1, 1};
    } else
        Log::warning("preview picture " + picture + ": " + error);
}

}  // namespace sb
