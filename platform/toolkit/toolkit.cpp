#include "platform/toolkit/toolkit.h"

#include <exception>

#include "platform/messages/messages.h"
#include "platform/program/program_folder.h"

namespace platform {

std::string Toolkit::programFolder() const {
    if (programFolder_.empty()) programFolder_ = platform::programFolder();
    return programFolder_;
}

std::string Control::name() const {
    if (!isElement()) return std::string(base_);
    return std::string(base_) + "(" + std::to_string(index_) + ")";
}

namespace {

void reportFailure(Toolkit& toolkit, const char* what) {
    // A failure while reporting one (no memory left for the box) has nowhere left to go; the
    // window still goes on.
    try {
        toolkit.beep();
        toolkit.messageBox(what, Buttons::Ok);
    } catch (const HandlerUnwind&) {
        throw;
    } catch (...) {
    }
}

}  // namespace

void runClickHandler(Toolkit& toolkit, const Toolkit::ClickHandler& handler, int index) {
    try {
        handler(index);
    } catch (const HandlerUnwind&) {
        throw;
    } catch (const std::exception& failure) {
        reportFailure(toolkit, failure.what());
    } catch (...) {
        reportFailure(toolkit, platform::messages::UnexpectedError.c_str());
    }
}

}  // namespace platform
