#pragma once

#include <exception>

// The exception of the whole system. It keeps the pointer it is given: every
// message is a string literal that lives for the whole run.
class gameException : public std::exception {
public:
    explicit gameException(const char* message);
    ~gameException() override = default;

    virtual const char* getMessage() const;
    // One line on standard error: what(), ": ", the message.
    virtual void print() const noexcept;

protected:
    const char* message = nullptr;
};

// One line on standard error for an exception that is not ours, caught where the frame loop
// goes on (wo: the callback, "main" at the top): the library's own text, in the game's line.
void meldeFremdeAusnahme(const char* wo, const std::exception& e);

// A bad argument, as opposed to a call in the wrong state.
class eInvalidParameter : public gameException {
public:
    explicit eInvalidParameter(const char* message);
};
