/*
 * Runs the save slot panel: the player opens it, selects a cell, and then saves, loads, deletes,
 * renames or exports that slot. The file work is done by the store that slots() returns; this
 * class keeps the selection, the captured view and the loaded pictures. An operation reports its
 * outcome through say() and calls refresh() when the cells may have changed. Open() captures the
 * view that a later SaveHere() stores as the slot's picture, so it has to run first for a save to
 * get one.
 */
#include "ui/ui_save_slots.h"

#include <optional>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/data/safe_file.h"
#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "saves/last_session.h"
#include "saves/save_files.h"
#include "saves/save_slots.h"
#include "ui/lg_textTable.h"
#include "ui/ui_save_slot.h"

namespace sb {

namespace {
// Wide enough for a cell of the grid on the largest phone screens, small on the disk.
constexpr int kPictureWidth = 320;
}  // namespace

void ui_save_slots::reflect(TypeBuilder<ui_save_slots>& t) {
    using T = ui_save_slots;
    t.field("panel", &T::panel)
        .field("status", &T::status)
        .field("lastSessionOffer", &T::lastSessionOffer)
        .operation("Open", &T::Open)
        .operation("Close", &T::Close)
        .operation("Select", &T::Select)
        .operation("SaveHere", &T::SaveHere)
        .operation("LoadSelected", &T::LoadSelected)
        .operation("DeleteSelected", &T::DeleteSelected)
        .operation("UndoDelete", &T::UndoDelete)
        .operation("ExportSelected", &T::ExportSelected)
        .operation("RenameSelected", &T::RenameSelected)
        .operation("Rename", &T::Rename)
        .operation("LoadLastSession", &T::LoadLastSession)
        .operation("DismissLastSession", &T::DismissLastSession);
}

// Prefers the store LastSession has for this world and falls back to one on the default saves
// folder. The result is returned by value, so callers hold their own object.
SaveSlots ui_save_slots::slots() const {
    if (const SaveSlots* s = LastSession::slotsOf(world())) return *s;
    return SaveSlots(savesFolder());
}

// The offer to resume appears only if the store has a last session under this scene's name.
void ui_save_slots::start() {
    pictures_.assign(SaveSlots::kCount, {});
    if (panel) panel->setActive(false);
    if (lastSessionOffer)
        lastSessionOffer->setActive(slots().hasLastSession(world().scene().name()));
}

// `what` doubles as the text table's key and the log line, so the player reads it localised while
// the log keeps the key. `detail` is never translated: "Saved in slot" with "3" ends in ": 3".
void ui_save_slots::say(const std::string& what, const std::string& detail, bool failed) {
    statusText_ = lg_textTable::localized(world(), what) + (detail.empty() ? "" : ": " + detail);
    if (status) status->setText(statusText_);
    if (failed)
        Log::warning(what + (detail.empty() ? "" : ": " + detail));
    else
        Log::info(what + (detail.empty() ? "" : ": " + detail));
}

void ui_save_slots::Open() {
    // Drops the view of an earlier opening, so a save made before the new picture arrives cannot
    // store an outdated one.
    view_.reset();
    // The picture is of the view the player saves, without the panel or the controls.
    if (Renderer* r = world().module<Renderer>()) {
        // The picture is delivered through a callback, so it holds a Ref and checks it instead of
        // relying on `this`. A width of 0 leaves view_ empty.
        Ref<ui_save_slots> self(this);
        r->requestViewPicture(kPictureWidth, [self](ViewPicture p) {
            if (ui_save_slots* s = self.get(); s && p.width > 0)
                s->view_ = std::make_shared<const ViewPicture>(std::move(p));
        });
    }
    if (panel) panel->setActive(true);
    statusText_.clear();
    if (status) status->setText("");
    refresh();
}

// Only hides the panel; the selection and the captured view stay as they are.
void ui_save_slots::Close() {
    if (panel) panel->setActive(false);
}

// Slots count from 0 here and from 1 in texts. An index outside 0 to kCount - 1 leaves the
// selection unchanged.
void ui_save_slots::Select(int slot) {
    if (slot < 0 || slot >= SaveSlots::kCount) return;
    selected_ = slot;
    refresh();
}

// Guards the operations that act on a slot: a negative selected_ means none is chosen, and the
// player is told so.
bool ui_save_slots::haveSelection() {
    if (selected_ >= 0) return true;
    say("Choose a slot first", "", true);
    return false;
}

// Runs after a successful save. A picture that cannot be written is only logged, because the save
// itself is already good.
void ui_save_slots::keepPicture(int slot) {
    std::error_code ec;
    // Without a view (nothing drawn) the slot shows no picture rather than an older one.
    if (!view_) {
        // The error_code form does not throw, and the error is ignored: a slot without a picture
        // is a normal case.
        std::filesystem::remove(slots().picture(slot), ec);
        return;
    }
    std::string error;
    if (!replaceFile(slots().picture(slot), encodePng(view_->width, view_->height, view_->rgba),
                     error))
        Log::warning("the save's picture is not kept: " + error);
}

void ui_save_slots::SaveHere() {
    if (!haveSelection()) return;
    std::string error;
    const std::string number = std::to_string(selected_ + 1);
    // The picture is touched only after this succeeds, so a failed save keeps the old picture
    // beside the old save.
    if (!slots().save(world(), selected_, "", error)) {
        say("Could not save, the last good save is kept", error, true);
        return;
    }
    keepPicture(selected_);
    say("Saved in slot", number, false);
    refresh();
}

void ui_save_slots::LoadSelected() {
    if (!haveSelection()) return;
    std::string error, note;
    // A note on a successful load means the previous copy was used; it goes to the log and changes
    // the message. The panel closes only on success, so an error stays readable.
    if (!slots().load(world(), selected_, error, note)) {
        say("Could not load", error, true);
        return;
    }
    if (!note.empty()) Log::warning(note);
    say(note.empty() ? "Loaded slot" : "Loaded the previous copy of slot",
        std::to_string(selected_ + 1), false);
    Close();
}

// The selection stays on the emptied slot, so the player can save into it straight away.
void ui_save_slots::DeleteSelected() {
    if (!haveSelection()) return;
    std::string error;
    if (!slots().remove(selected_, error)) {
        say("Could not delete", error, true);
        return;
    }
    say("Deleted slot", std::to_string(selected_ + 1), false);
    refresh();
}

// Needs no selection: the store reports which slot came back, and that slot becomes the selected
// one.
void ui_save_slots::UndoDelete() {
    std::string error;
    int slot = -1;
    if (!slots().undoRemove(slot, error)) {
        say("Nothing to undo", error, true);
        return;
    }
    selected_ = slot;
    say("Brought back slot", std::to_string(slot + 1), false);
    refresh();
}

// Changes no slot, so the cells are not refreshed; the status shows the path the store filled in.
void ui_save_slots::ExportSelected() {
    if (!haveSelection()) return;
    std::string error;
    std::filesystem::path out;
    if (!slots().exportSlot(selected_, out, error)) {
        say("Could not export", error, true);
        return;
    }
    say("Exported to", out.string(), false);
}

// Checks for a keyboard and for a used slot before asking, so the player never types a name that
// has nowhere to go.
void ui_save_slots::RenameSelected() {
    if (!haveSelection()) return;
    Application* app = world().module<Application>();
    if (!app || !app->canAskText()) {
        say("Renaming needs the phone's keyboard", "", true);
        return;
    }
    SaveSlots::Info info = slots().info(selected_);
    if (!info.used) {
        say("Could not rename", "save slot " + std::to_string(selected_ + 1) + " is empty", true);
        return;
    }
    std::optional<std::string> name =
        app->askText(lg_textTable::localized(world(), "Name of the save"), info.name);
    // No value means no rename, while an empty string is still passed on for the store to accept
    // or refuse.
    if (name) Rename(*name);
}

// Also an operation of its own, so it checks the selection again even though RenameSelected()
// already did.
void ui_save_slots::Rename(std::string name) {
    if (!haveSelection()) return;
    std::string error;
    if (!slots().rename(selected_, name, error)) {
        say("Could not rename", error, true);
        return;
    }
    say("Renamed slot", std::to_string(selected_ + 1), false);
    refresh();
}

void ui_save_slots::LoadLastSession() {
    // Hidden before the attempt, so the offer goes away even when the load fails.
    if (lastSessionOffer) lastSessionOffer->setActive(false);
    std::string error, note;
    if (!slots().loadLastSession(world(), error, note)) {
        say("Could not load", error, true);
        return;
    }
    if (!note.empty()) Log::warning(note);
    say("Loaded the last session", "", false);
}

void ui_save_slots::DismissLastSession() {
    if (lastSessionOffer) lastSessionOffer->setActive(false);
}

// Returns the slot's cached sprite, or null when the file's time cannot be read, which also drops
// the cached one. `slot` indexes pictures_ directly, so it must lie within 0 to kCount - 1.
std::shared_ptr<const Sprite> ui_save_slots::pictureOf(int slot) {
    std::error_code ec;
    const std::filesystem::path file = slots().picture(slot);
    auto stamp = std::filesystem::last_write_time(file, ec);
    Shown& shown = pictures_[static_cast<size_t>(slot)];
    if (ec) return shown.sprite = nullptr;
    // A picture is read again only when its file changed: each one read is a texture.
    if (!shown.sprite || shown.stamp != stamp) {
        std::string error;
        shown.sprite = readPictureFile(file, error);
        shown.stamp = stamp;
        if (!shown.sprite) Log::warning(error);
    }
    return shown.sprite;
}

void ui_save_slots::refresh() {
    if (!panel) return;
    // An operation can get here before start() has sized the list, and pictureOf() relies on its
    // size.
    if (pictures_.size() != SaveSlots::kCount) pictures_.assign(SaveSlots::kCount, {});
    const SaveSlots store = slots();
    for (ui_save_slot* cell : panel->getComponentsInChildren<ui_save_slot>(true)) {
        SaveSlots::Info info = store.info(cell->slot);
        // A damaged slot still counts as used: it loses its name here but keeps its picture below.
        std::string name = !info.used              ? lg_textTable::localized(world(), "Empty")
                           : !info.problem.empty() ? lg_textTable::localized(world(), "Damaged")
                                                   : info.name;
        // Slot 0 named "Tower" is shown as "1. Tower".
        cell->show(std::to_string(cell->slot + 1) + ". " + name, info.saved,
                   info.used ? pictureOf(cell->slot) : nullptr, cell->slot == selected_);
    }
}

}  // namespace sb
