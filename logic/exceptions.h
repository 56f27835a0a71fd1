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

// A bad argument, as opposed to a call in the wrong state.
class eInvalidParameter : public gameException {
public:
    explicit eInvalidParameter(const char* message);
};
