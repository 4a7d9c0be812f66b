#pragma once

// Deleter for std::unique_ptr of the media objects that free themselves through release().
struct Releaser
{
    template <class T> void operator()(T *object) const { object->release(); }
};
