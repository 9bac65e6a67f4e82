#pragma once
#include "core/messages.h"

#include <QString>
#include <utility>

namespace meridia {

// How a link step or a whole transfer ended, and what the user is still to
// be told about it. The links and the steps of a transfer return it instead
// of raising `transfer_failed` and opening a message box on the way; the
// transfer that ran them shows the message and sets the flag from it, once,
// at its end (PagerTransfers::conclude). A step that asks the user something
// (the Yes/No question about the pager, the password prompt) asks it when it
// runs: only what comes after the answer travels in the outcome.
struct Outcome {
    enum class Kind {
        Succeeded,
        // The link, the pager or the table stopped the transfer.
        Failed,
        // The user answered No to going on with this pager.
        Declined,
        // The cable's write stopped at a byte the device did not take. The
        // user is told, yet the transfer does not count as failed: the
        // verify that follows reports what the pager holds.
        LeftToVerify,
        // The user asked the program to stop (Ctrl+C): the link ended after
        // the block or page in flight, with the port left in order.
        Interrupted,
    };

    Kind kind = Kind::Succeeded;
    // Shown when the transfer ends; empty when there is nothing (left) to
    // say, e.g. the link search has told the user already.
    QString message;
    Messages::Icon icon = Messages::Icon::None;

    static Outcome succeeded(QString message = {}) { return {Kind::Succeeded, std::move(message)}; }
    static Outcome failed(QString message = {}, Messages::Icon icon = Messages::Icon::None)
    {
        return {Kind::Failed, std::move(message), icon};
    }
    static Outcome declined() { return {Kind::Declined, {}}; }
    static Outcome left_to_verify(QString message) { return {Kind::LeftToVerify, std::move(message)}; }
    static Outcome interrupted() { return {Kind::Interrupted, {}}; }

    // The step went through and the transfer goes on.
    bool ok() const { return kind == Kind::Succeeded; }
    explicit operator bool() const { return ok(); }
    // What `transfer_failed` says after a transfer that ended so.
    bool fails_transfer() const
    {
        return kind == Kind::Failed || kind == Kind::Declined || kind == Kind::Interrupted;
    }

    bool operator==(const Outcome&) const = default;
};

} // namespace meridia
