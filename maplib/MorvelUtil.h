// Support library: an owning pointer, a levelled process-wide log output,
// and a few string and file helpers. Knows nothing about saved games.
#ifndef MORVELUTIL_H
#define MORVELUTIL_H

#include <cstddef>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace MorvelUtil {

// Owns one heap object (isArray false, freed with delete) or one heap array
// (isArray true, freed with delete[]), or nothing. Constructed empty or
// holding p, which it then owns; it never allocates. Never copied: two
// holders of one pointer would free it twice. Ownership moves only by
// assigning a raw pointer or through releaseControl(). No operation throws,
// and none tests for an empty holder: reaching through an empty one is the
// caller's fault, so callers test isNull() first and report their own failure.
template <class T, bool isArray>
class SmartPointer {
public:
    SmartPointer() : pointer(nullptr) {}
    // Not explicit, so that a holder can be initialised from new directly.
    SmartPointer(T* p) : pointer(p) {}
    ~SmartPointer() { destroy(); }

    SmartPointer(const SmartPointer&) = delete;
    SmartPointer& operator=(const SmartPointer&) = delete;

    // Frees what was held, then takes p. Assigning null leaves the holder
    // empty. Never assign the pointer already held: it would be freed.
    SmartPointer& operator=(T* p)
    {
        destroy();
        pointer = p;
        return *this;
    }

    // Frees the held pointer without clearing the field; only called where the
    // field is overwritten or the holder ends right away.
    void destroy()
    {
        if (pointer != nullptr) {
            if (isArray)
                delete[] pointer;
            else
                delete pointer;
        }
    }

    // Hands the pointer to the caller, who becomes its owner.
    T* releaseControl()
    {
        T* released = pointer;
        pointer = nullptr;
        return released;
    }

    // The held pointer, null when empty; ownership stays with the holder.
    T* get() { return pointer; }
    const T* get() const { return pointer; }
    bool isNull() const { return pointer == nullptr; }
    // Takes T* rather than const T*: with const T*, comparing a non-const
    // holder with a T* is ambiguous against the built-in comparison reached
    // through the conversion to T*.
    bool operator==(T* p) const { return pointer == p; }

    // Conversion, so that an array holder indexes like the array; member
    // access; the held object.
    operator T*() { return pointer; }
    operator const T*() const { return pointer; }
    T* operator->() { return pointer; }
    const T* operator->() const { return pointer; }
    T& operator*() { return *pointer; }

private:
    T* pointer;
};

// A stream buffer that accepts nothing: a stream over it fails at its first
// write and drops everything from then on.
class nullBuf : public std::streambuf {
public:
    ~nullBuf() override {}
};

// Process-wide levelled log output. Messages of enabled levels go to the
// stream set with setOutputStream; all others are dropped. Every level starts
// off and no stream is set. Single-threaded: the state is unguarded.
class LogOutput {
public:
    // Messages of enabled levels go to s from now on; s is not owned and
    // must outlive its use.
    static void setOutputStream(std::ostream& s);
    // Switches level on; nothing switches one off. A negative level is
    // ignored. Running out of memory lets std::bad_alloc through.
    static void enableLevel(int level);
    // The stream to write a message of level into (the caller ends the line):
    // the stream set when level is enabled and one is set, otherwise one that
    // drops everything. Never fails.
    static std::ostream& log(int level);

private:
    LogOutput() = delete;
    static std::ostream* stream;
    static std::vector<bool> enabled;
    static std::ostream nullStream;
};

inline void LogOutput::setOutputStream(std::ostream& s)
{
    stream = &s;
}

inline void LogOutput::enableLevel(int level)
{
    // Growing the flags to a negative level's wrapped-around unsigned size
    // would exhaust memory.
    if (level < 0)
        return;
    if (static_cast<unsigned>(level) >= enabled.size())
        enabled.resize(static_cast<size_t>(level) + 1, false);
    enabled[static_cast<size_t>(level)] = true;
}

inline std::ostream& LogOutput::log(int level)
{
    if (stream != nullptr && static_cast<unsigned>(level) < enabled.size() &&
        enabled[static_cast<size_t>(level)])
        return *stream;
    return nullStream;
}

// Allocates one value-initialised object, or an array of count zeroed
// (value-initialised) elements, or returns null when the memory cannot be
// had, so that callers report their own out-of-memory message. The caller
// owns the result. Exceptions other than std::bad_alloc, from T's
// constructor, pass through.
template <class T>
T* newObjectOrNull()
{
    try {
        return new T();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <class T>
T* newArrayOrNull(std::size_t count)
{
    try {
        return new T[count]();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Case mappings in the C locale: only A to Z and a to z change; digits,
// punctuation and bytes 0x80 to 0xFF stay. convert_to_* change s itself and
// return a copy of it; copy_to_* leave the caller's string unchanged. Only
// running out of memory can fail them (std::bad_alloc).
std::string convert_to_lower(std::string& s);
std::string convert_to_upper(std::string& s);
std::string copy_to_lower(std::string s);
std::string copy_to_upper(std::string s);
// Whether the named file can be opened for reading; every failure to open,
// a missing file included, is false. The file is closed again.
bool fileExists(std::string name);

} // namespace MorvelUtil

#endif
