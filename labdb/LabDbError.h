#pragma once

#include <QString>
#include <stdexcept>

// The laboratory database could not be reached, read or written, or its address is not
// usable. The message is the reason in Polish, fit to follow "...: " in a message to the
// operator.
class TLabDbError : public std::runtime_error {
public:
    explicit TLabDbError(const QString& reason);

    QString Reason() const { return QString::fromUtf8(what()); }
};
