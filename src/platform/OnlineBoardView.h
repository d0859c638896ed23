#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Catalogue.h"
#include "platform/OnlineGamesService.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace platform {

using engine::Catalogue;

// The letters of the name entry's on-screen keyboard, row by row (below them: the case, the space
// and deleting, pressed as "^", " " and "<").
std::vector<std::string> NameKeyRows(bool lower);
// `text` with its last UTF-8 character removed.
std::string DropLastCharacter(const std::string& text);

// The world leaderboard screen: one board at a time (the campaign, or a level), its top 100 a
// page at a time or the player's neighbours around their own rank, "watch" on every entry whose
// replay the server keeps, and the player's display name with an on-screen keyboard (letters
// from the keyboard too). When the server cannot be reached, or the board is off, it says so and
// shows the scores kept on this machine.
class OnlineBoardView : public engine::Behaviour {
public:
    static constexpr const char* kName = "WorldBoard";
    static constexpr const char* kNameEntry = "NameEntry";
    static constexpr int kRows = 8;
    static constexpr int kNameKeyColumns = 10;

    static OnlineBoardView* Build(engine::Transform* parent, std::function<void()> clickSound);
    // The screen (or its name entry) on show, or empty.
    static std::string OverlayName();
    // The back key: closes the name entry, else the board; false when neither is open.
    static bool Back();
    static OnlineBoardView* instance() { return instance_; }

    // Which board the screen shows: 0 the campaign, else that level.
    int board = 0;
    bool around = false;  // the player's neighbourhood instead of the top
    int page = 0;         // of the top, kRows entries each
    std::string status;   // the line under the board's name while it says more than where the scores come from
    Catalogue::Args statusArgs;

    engine::GameObject* screen = nullptr;
    engine::Text* txtBoard = nullptr;
    engine::Text* txtStatus = nullptr;
    engine::Text* txtYou = nullptr;
    engine::Text* txtPage = nullptr;
    engine::Text* txtEmpty = nullptr;
    engine::Text* txtPending = nullptr;
    engine::Button* btnPrevBoard = nullptr;
    engine::Button* btnNextBoard = nullptr;
    engine::Button* btnTop = nullptr;
    engine::Button* btnAround = nullptr;
    engine::Button* btnPageUp = nullptr;
    engine::Button* btnPageDown = nullptr;
    engine::Button* btnName = nullptr;
    struct Row {
        engine::GameObject* object = nullptr;
        engine::Image* image = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* name = nullptr;
        engine::Text* score = nullptr;
        engine::Button* watch = nullptr;
        std::string run;
    };
    std::vector<Row> rows;

    engine::GameObject* nameEntry = nullptr;
    engine::Text* txtField = nullptr;
    engine::Text* txtNameError = nullptr;
    std::vector<engine::Text*> keyLabels;
    engine::Text* txtCase = nullptr;
    std::string typed;
    bool lower = false;
    bool typing = false;  // the keyboard types into the field (the focus keys rest)

    std::function<void()> clickSound;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    // Steps through the boards (campaign, level 1 ... the last), wrapping round.
    void StepBoard(int by);
    void ShowAround(bool on);
    void StepPage(int by);
    void SetStatus(std::string pattern, Catalogue::Args args = {});
    void Refresh();  // asks the server again
    void Fill();     // the rows from what is known
    void Watch(int row);
    void Close();

    void OpenNameEntry();
    void PressKey(const std::string& key);
    // Keeps the typed name (a refused one stays open with the reason).
    void ConfirmName();
    void CloseNameEntry();
    void SetTyping(bool on);

    std::string BoardId() const;
    const std::optional<BoardPage>& pageShown() const { return shown_; }

private:
    static inline OnlineBoardView* instance_ = nullptr;
    bool open_ = false;
    unsigned fetch_ = 0;  // the newest request; older answers are ignored
    std::optional<BoardPage> shown_;
};

}  // namespace platform
