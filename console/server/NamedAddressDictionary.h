#pragma once
// The parameter groups of the multi by name, compiled into the core and shared by every server of
// the process. A server binds it for its whole life (acquire, release); lookups need no lock, as
// the tables never change.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

// One parameter of a group table; a table ends with a null name. The code is the high address byte
// (up to 0xFF) or the high byte in its upper and the middle byte in its lower 8 bits.
struct NamedAddressParameter {
    const char* name;
    std::uint16_t code;
    std::uint8_t lo;
    std::int32_t size;
};

class NamedAddressDictionary {
public:
    // Raise and lower the process-wide use count; the dictionary is bound while it is above 0.
    // Each answers the new count.
    static int acquire();
    static int release();
    static int useCount();
    // The bound dictionary, or null while no server uses it.
    static const NamedAddressDictionary* bound();

    // A group's parameter by exact, case-sensitive names; the group's first parameter when
    // `parameter` is empty. Nothing when the group or the parameter is not there.
    std::optional<NamedAddressParameter> lookup(std::string_view group, std::string_view parameter) const;

    // The groups, ordered by byte-wise name comparison, each with its table.
    const std::map<std::string_view, const NamedAddressParameter*>& groups() const { return m_groups; }

private:
    NamedAddressDictionary();
    static const NamedAddressDictionary& instance();

    std::map<std::string_view, const NamedAddressParameter*> m_groups;
};
