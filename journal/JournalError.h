#pragma once

#include <QString>
#include <stdexcept>

// The journal could not be opened, read or written. The message is the reason in
// Polish, fit to follow "...: " in a message to the operator.
class TJournalError : public std::runtime_error {
public:
    explicit TJournalError(const QString& reason);

    QString Reason() const { return QString::fromUtf8(what()); }
};
