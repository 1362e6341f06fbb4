#pragma once

// The ways of ending the program that the test program can play as a child process.

#include <optional>
#include <string>
#include <string_view>

namespace window_testing {

enum class ChildMode {
    EndButton,
    EndButtonWhilePumping,
    CloseWhilePumping,
    CloseWindow,
    CloseDuringWork,
    OpenDialog,  // opens the dialog where the toolkit likes, reports it and types "nuovo.txt"
    Question,    // asks a Yes/No question and reports its buttons' words
};

struct ChildModeName {
    ChildMode mode;
    const char* argument;
};

inline constexpr ChildModeName ChildModes[] = {
    {ChildMode::EndButton, "--child=end-button"},
    {ChildMode::EndButtonWhilePumping, "--child=end-button-while-pumping"},
    {ChildMode::CloseWhilePumping, "--child=close-while-pumping"},
    {ChildMode::CloseWindow, "--child=close-window"},
    {ChildMode::CloseDuringWork, "--child=close-during-work"},
    {ChildMode::OpenDialog, "--child=open-dialog"},
    {ChildMode::Question, "--child=question"},
};

inline std::optional<ChildMode> childMode(std::string_view argument) {
    for (const auto& m : ChildModes) {
        if (argument == m.argument) return m.mode;
    }
    return std::nullopt;
}

// What a child prints on its way out.
inline constexpr const char* EventLoopReturned = "event loop returned";
inline constexpr const char* WorkFinished = "work finished";
// What the open dialog child reports, one line each: the words, then the value.
inline constexpr const char* DialogStartedIn = "started in: ";
inline constexpr const char* DialogHistory = "history: ";
inline constexpr const char* DialogSidebar = "sidebar: ";
inline constexpr const char* DialogChose = "chose: ";
inline constexpr const char* QuestionButtons = "buttons: ";

}  // namespace window_testing
