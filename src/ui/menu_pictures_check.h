#pragma once

#include <string>
#include <vector>

namespace sb {

class World;

// The smallest picture of a menu entry a player knows the item by at arm's length.
constexpr float kMinMenuPictureCss = 36.0f;

struct MenuPictureReport {
    // One line per fault, naming the entry.
    std::vector<std::string> faults;
    // Shown entries with a picture.
    int entries = 0;
};

// Each shown menu entry with a picture shows it as the main thing of its cell: at least
// 60 % of the cell's height, at least `minPictureCss` on its short side, inside the cell
// and clear of its title. The spawn menus of every map, the classic one's included.
MenuPictureReport checkMenuPictures(World& world, float minPictureCss = kMinMenuPictureCss);

}  // namespace sb
