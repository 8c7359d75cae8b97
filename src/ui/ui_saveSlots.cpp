/*
 * Runs the save panel: an action calls the slot store, reports the outcome through say and, where
 * a cell may have changed, redraws the grid with refresh. The slot actions work on `selected_`,
 * which stays -1 until Select or a successful undo sets it. Open asks the renderer for a picture
 * that lands in `view_`, and SaveHere stores it with the save. A new name comes either straight
 * from the platform's prompt or from update, which gathers edits in `typed_` while `naming_` is
 * set; both ways end in Rename.
 */
#include "ui/ui_saveSlots.h"

#include <optional>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/data/safe_file.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "saves/last_session.h"
#include "saves/save_files.h"
#include "saves/save_slots.h"
#include "ui/SelectTable_Manag.h"
#include "ui/lg_textTable.h"
#include "ui/ui_saveSlot.h"

namespace sb {

namespace {
// Wide enough for a cell of the grid on the largest phone screens, small on the disk.
constexpr int kPictureWidth = 320;

// UTF-8 marks the bytes after a character's first one with the top bits 10: of the two bytes of
// "é", C3 A9, only A9 matches.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Typed text goes in character by character while it fits a slot's name.
void typeIn(std::string& name, const std::string& text) {
    // Goes by whole characters, so the byte limit cannot cut one in half. With one byte left a
    // two-byte "é" is refused, and the rest of the text with it.
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        while (i + len < text.size() && isContinuation(text[i + len]))
            ++len;
        if (name.size() + len > SaveSlots::kMaxName) return;
        name.append(text, i, len);
        i += len;
    }
}

// What a load left out, for the status line: the first thing and how many more.
std::string leftOut(const std::vector<std::string>& refused) {
    if (refused.empty()) return "";
    std::string text = refused.front();
    // Three refused things give the first one's text followed by " (+2)".
    if (refused.size() > 1) text += " (+" + std::to_string(refused.size() - 1) + ")";
    return text;
}
}  // namespace

void ui_saveSlots::reflect(TypeBuilder<ui_saveSlots>& t) {
    using T = ui_saveSlots;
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

SaveSlots ui_saveSlots::slots() const {
    // The session's own store where the world has one; otherwise one is built on the saves folder
    // for this call.
    if (const SaveSlots* s = LastSession::slotsOf(world())) return *s;
    return SaveSlots(savesFolder());
}

void ui_saveSlots::start() {
    pictures_.assign(SaveSlots::kCount, {});
    if (panel) panel->setActive(false);
    // Only a game that keeps last sessions offers one: a headless run or a test must not
    // show the player's own last session, where a scripted tap could take it up.
    if (lastSessionOffer)
        lastSessionOffer->setActive(LastSession::slotsOf(world()) &&
                                    slots().hasLastSession(world().scene().name()));
}

void ui_saveSlots::say(const std::string& what, const std::string& detail, bool failed) {
    // `what` is also the key of the localized text, so the status line is translated while the log
    // keeps the words as written here.
    statusText_ = lg_textTable::localized(world(), what) + (detail.empty() ? "" : ": " + detail);
    if (status) status->setText(statusText_);
    if (failed)
        Log::warning(what + (detail.empty() ? "" : ": " + detail));
    else
        Log::info(what + (detail.empty() ? "" : ": " + detail));
}

void ui_saveSlots::Open() {
    // Dropped first, so that a save cannot take the picture of an earlier visit if no new one
    // arrives.
    view_.reset();
    // The picture is of the view the player saves, without the panel or the controls.
    if (Renderer* r = world().module<Renderer>()) {
        // The callback may run after this component is gone, so it holds a Ref and looks it up
        // instead of keeping `this`. A picture without width leaves `view_` null.
        Ref<ui_saveSlots> self(this);
        r->requestViewPicture(kPictureWidth, [self](ViewPicture p) {
            if (ui_saveSlots* s = self.get(); s && p.width > 0)
                s->view_ = std::make_shared<const ViewPicture>(std::move(p));
        });
    }
    if (panel) panel->setActive(true);
    // Paired with putBack in Close.
    onTop_.lift(entity());
    statusText_.clear();
    if (status) status->setText("");
    refresh();
}

void ui_saveSlots::Close() {
    stopNaming();
    if (panel) panel->setActive(false);
    onTop_.putBack(entity());
}

void ui_saveSlots::Select(int slot) {
    if (slot < 0 || slot >= SaveSlots::kCount) return;
    // Typing ends before the selection moves, because Rename works on the slot selected when the
    // name is accepted, not on the one it was begun for.
    stopNaming();
    selected_ = slot;
    refresh();
}

bool ui_saveSlots::haveSelection() {
    if (selected_ >= 0) return true;
    say("Choose a slot first", "", true);
    return false;
}

void ui_saveSlots::keepPicture(int slot) {
    std::error_code ec;
    // Without a view (nothing drawn) the slot shows no picture rather than an older one.
    if (!view_) {
        std::filesystem::remove(slots().picture(slot), ec);
        return;
    }
    std::string error;
    // The save itself has succeeded by now, so a picture that cannot be written is only logged and
    // SaveHere still reports success.
    if (!replaceFile(slots().picture(slot), encodePng(view_->width, view_->height, view_->rgba),
                     error))
        Log::warning("the save's picture is not kept: " + error);
}

void ui_saveSlots::SaveHere() {
    if (!haveSelection()) return;
    std::string error;
    const std::string number = std::to_string(selected_ + 1);
    if (!slots().save(world(), selected_, "", error)) {
        say("Could not save, the last good save is kept", error, true);
        return;
    }
    // Written before refresh, which finds the new picture by the changed time of its file.
    keepPicture(selected_);
    say("Saved in slot", number, false);
    refresh();
}

void ui_saveSlots::LoadSelected() {
    if (!haveSelection()) return;
    std::string error, note;
    std::vector<std::string> refused;
    // A load can succeed in part: `refused` lists what was left out, and a note selects the
    // wording for the previous copy, which makes four messages. With `selected_` at 2 and two
    // things refused, the detail reads "3: ", the first of them and " (+1)".
    if (!slots().load(world(), selected_, error, note, &refused)) {
        say("Could not load", error, true);
        return;
    }
    if (!note.empty()) Log::warning(note);
    std::string number = std::to_string(selected_ + 1);
    if (!refused.empty())
        say(note.empty() ? "Loaded slot, leaving out" : "Loaded the previous copy, leaving out",
            number + ": " + leftOut(refused), true);
    else
        say(note.empty() ? "Loaded slot" : "Loaded the previous copy of slot", number, false);
    // Reached only after a load that worked; a failed one leaves the panel open with its message,
    // so another slot can be chosen.
    Close();
}

void ui_saveSlots::DeleteSelected() {
    if (!haveSelection()) return;
    std::string error;
    if (!slots().remove(selected_, error)) {
        say("Could not delete", error, true);
        return;
    }
    say("Deleted slot", std::to_string(selected_ + 1), false);
    refresh();
}

void ui_saveSlots::UndoDelete() {
    std::string error;
    int slot = -1;
    if (!slots().undoRemove(slot, error)) {
        say("Nothing to undo", error, true);
        return;
    }
    // The store tells which slot came back; selecting it lets refresh light up its cell and makes
    // it the target of the next action.
    selected_ = slot;
    say("Brought back slot", std::to_string(slot + 1), false);
    refresh();
}

void ui_saveSlots::ExportSelected() {
    if (!haveSelection()) return;
    std::string error;
    std::filesystem::path out;
    if (!slots().exportSlot(selected_, out, error)) {
        say("Could not export", error, true);
        return;
    }
    say("Exported to", out.string(), false);
}

void ui_saveSlots::RenameSelected() {
    if (!haveSelection()) return;
    Application* app = world().module<Application>();
    bool prompt = app && app->canAskText();
    // A name can come from the prompt or from typing through Input; with neither there is no way
    // to ask for one.
    if (!prompt && !world().module<Input>()) {
        say("Renaming needs the phone's keyboard", "", true);
        return;
    }
    SaveSlots::Info info = slots().info(selected_);
    // An empty slot is turned away before the player is asked for a name.
    if (!info.used) {
        say("Could not rename", "save slot " + std::to_string(selected_ + 1) + " is empty", true);
        return;
    }
    if (!prompt) return startNaming(info.name);
    std::optional<std::string> name =
        app->askText(lg_textTable::localized(world(), "Name of the save"), info.name);
    // No value means the prompt gave no name, and the old one stays.
    if (name) Rename(*name);
}

void ui_saveSlots::startNaming(const std::string& name) {
    naming_ = true;
    typed_ = name;
    // RenameSelected comes here only after finding an Input, hence no test.
    world().module<Input>()->startTextEntry();
    showNaming();
}

void ui_saveSlots::stopNaming() {
    // Without this test Close, Select and onDestroy would stop a text entry that was not begun
    // here.
    if (!naming_) return;
    naming_ = false;
    if (Input* input = world().module<Input>()) input->stopTextEntry();
}

void ui_saveSlots::showNaming() {
    // The caret shows where typing goes.
    statusText_ = lg_textTable::localized(world(), "Name of the save") + ": " + typed_ + "_";
    if (status) status->setText(statusText_);
}

void ui_saveSlots::onDestroy() {
    // Otherwise the text entry would go on in Input with nobody left to read it.
    stopNaming();
}

// The spawn menu's options table opens over the offer's place: the offer waits behind it,
// still unanswered, and comes back when the table closes.
void ui_saveSlots::makeWayForTheOptionsTable() {
    if (!lastSessionOffer) return;
    bool tableOpen = false;
    for (Component* c : world().componentsOfType(typeInfoOf<SelectTable_Manag>()))
        tableOpen = tableOpen || (!c->isDestroyed() && c->entity().activeInHierarchy());
    if (tableOpen && lastSessionOffer->activeSelf()) {
        lastSessionOffer->setActive(false);
        // Set only when the offer was showing, so an offer already answered does not come back
        // when the table closes.
        offerAside_ = true;
    } else if (!tableOpen && offerAside_) {
        lastSessionOffer->setActive(true);
        offerAside_ = false;
    }
}

void ui_saveSlots::update() {
    makeWayForTheOptionsTable();
    // A save the browser failed to store comes back later than the save itself; it waits
    // for the panel to be open.
    std::string why;
    // The panel is tested first because the call on the right takes the failure away: made while
    // the panel is hidden, it would use up a message nobody sees.
    if ((!panel || panel->activeInHierarchy()) && takeKeptFilesFailure(why))
        say("The browser did not keep the save", why, true);
    if (!naming_) return;
    Input* input = world().module<Input>();
    // Ends the typing also when the panel was hidden by something other than Close.
    if (!input || (panel && !panel->activeInHierarchy())) return stopNaming();
    for (const Input::TextEdit& edit : input->textEdits()) {
        switch (edit.kind) {
            case Input::TextEdit::Kind::Type:
                typeIn(typed_, edit.text);
                break;
            case Input::TextEdit::Kind::Erase:
                // The last character, all the bytes of it.
                while (!typed_.empty() && isContinuation(typed_.back()))
                    typed_.pop_back();
                // The loop has stopped at the character's first byte, which goes last; a one-byte
                // character loses just this one.
                if (!typed_.empty()) typed_.pop_back();
                break;
            case Input::TextEdit::Kind::Accept:
                // Stopped before Rename, and left by return, so that showNaming does not write the
                // half-typed line over the outcome. Edits after this one in the same batch are
                // dropped.
                stopNaming();
                return Rename(typed_);
            case Input::TextEdit::Kind::Cancel:
                stopNaming();
                return say("The name is kept", "", false);
        }
    }
    showNaming();
}

void ui_saveSlots::Rename(std::string name) {
    if (!haveSelection()) return;
    std::string error;
    if (!slots().rename(selected_, name, error)) {
        say("Could not rename", error, true);
        return;
    }
    say("Renamed slot", std::to_string(selected_ + 1), false);
    refresh();
}

void ui_saveSlots::LoadLastSession() {
    if (lastSessionOffer) lastSessionOffer->setActive(false);
    // The offer is answered, so closing the options table must not bring it back.
    offerAside_ = false;
    std::string error, note;
    std::vector<std::string> refused;
    if (!slots().loadLastSession(world(), error, note, &refused)) {
        say("Could not load", error, true);
        return;
    }
    if (!note.empty()) Log::warning(note);
    if (!refused.empty())
        say("Loaded the last session, leaving out", leftOut(refused), true);
    else
        say("Loaded the last session", "", false);
}

void ui_saveSlots::DismissLastSession() {
    if (lastSessionOffer) lastSessionOffer->setActive(false);
    offerAside_ = false;
}

std::shared_ptr<const Sprite> ui_saveSlots::pictureOf(int slot) {
    std::error_code ec;
    const std::filesystem::path file = slots().picture(slot);
    auto stamp = std::filesystem::last_write_time(file, ec);
    // Needs `slot` within 0 to kCount - 1 and `pictures_` at full size; refresh sees to the size,
    // and the range declared for a cell's `slot` matches the first.
    Shown& shown = pictures_[static_cast<size_t>(slot)];
    // No time can be read, as when the slot has no picture file: the kept sprite is let go too.
    if (ec) return shown.sprite = nullptr;
    // A picture is read again only when its file changed: each one read is a texture.
    if (!shown.sprite || shown.stamp != stamp) {
        std::string error;
        // A failed read leaves the sprite null, so the next refresh tries again even if the file
        // has not changed.
        shown.sprite = readPictureFile(file, error);
        shown.stamp = stamp;
        if (!shown.sprite) Log::warning(error);
    }
    return shown.sprite;
}

void ui_saveSlots::refresh() {
    if (!panel) return;
    // Covers a refresh that comes before start has sized the list.
    if (pictures_.size() != SaveSlots::kCount) pictures_.assign(SaveSlots::kCount, {});
    const SaveSlots store = slots();
    for (ui_saveSlot* cell : panel->getComponentsInChildren<ui_saveSlot>(true)) {
        SaveSlots::Info info = store.info(cell->slot);
        // Being unused is tested first, so "Damaged" appears only on a slot that holds a save.
        std::string name = !info.used              ? lg_textTable::localized(world(), "Empty")
                           : !info.problem.empty() ? lg_textTable::localized(world(), "Damaged")
                                                   : info.name;
        // Slots count from 0 in the store and from 1 on screen: slot 0 named "Tower" reads "1.
        // Tower".
        cell->show(std::to_string(cell->slot + 1) + ". " + name, info.saved,
                   info.used ? pictureOf(cell->slot) : nullptr, cell->slot == selected_);
    }
}

}  // namespace sb
