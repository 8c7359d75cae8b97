#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"
#include "ui/canvas_on_top.h"

namespace sb {

class Entity;
class SaveSlots;
class Text;
struct ViewPicture;

// The save panel: the Save button of the time bar opens a grid of named slots with their
// pictures and dates; the panel's buttons save the map into the chosen slot, load it,
// delete it (the last delete can be undone), rename it and export it as a file. The picture is the
// view as it was when the panel opened. A map left with changes is offered back on the next
// visit through `lastSessionOffer`. Every outcome, a failure above all, is shown in
// `status` and logged. Without the phone's prompt (a desktop window) a new name is typed
// into the status line: Enter keeps it, Escape leaves the old one.
class ui_saveSlots : public Component {
public:
    Ref<Entity> panel;
    Ref<Text> status;
    Ref<Entity> lastSessionOffer;

    static void reflect(TypeBuilder<ui_saveSlots>& t);
    void start() override;
    void update() override;
    void onDestroy() override;

    void Open();
    void Close();
    void Select(int slot);
    void SaveHere();
    void LoadSelected();
    void DeleteSelected();
    void UndoDelete();
    void ExportSelected();
    // Asks for the chosen slot's new name with the platform's prompt, or has it typed.
    void RenameSelected();
    void Rename(std::string name);
    void LoadLastSession();
    void DismissLastSession();

    int selected() const { return selected_; }
    const std::string& statusText() const { return statusText_; }
    bool naming() const { return naming_; }

private:
    SaveSlots slots() const;
    bool haveSelection();
    void say(const std::string& what, const std::string& detail, bool failed);
    void refresh();
    std::shared_ptr<const Sprite> pictureOf(int slot);
    void keepPicture(int slot);
    void startNaming(const std::string& name);
    void stopNaming();
    void showNaming();
    void makeWayForTheOptionsTable();

    CanvasOnTop onTop_;
    int selected_ = -1;
    std::string statusText_;
    bool naming_ = false;
    // The offer was put aside while the options table is open over its place.
    bool offerAside_ = false;
    std::string typed_;
    std::shared_ptr<const ViewPicture> view_;
    struct Shown {
        std::filesystem::file_time_type stamp{};
        std::shared_ptr<const Sprite> sprite;
    };
    std::vector<Shown> pictures_;
};

}  // namespace sb
