#pragma once

#include "model/MidiFormatRecords.h"

#include <QString>

#include <vector>

// A map's table of MIDI message templates, read from its definition file: the message sets
// ("midi_format"), the template list ("midi_format_list") and one section per template.
//
// The table is checked as it is read: every template index of a set names a template, every
// template's bytes fit inside the shortest message built from it, and the positions the builder
// fills lie in front of the data, so the builder never writes outside a message.
class CMidiFormat
{
public:
    CMidiFormat() = default;
    virtual ~CMidiFormat();

    CMidiFormat(const CMidiFormat&) = delete;
    CMidiFormat& operator=(const CMidiFormat&) = delete;

    // Replaces the table: 1 when every section and required key was read and fits; 0 otherwise
    // (what was read before the failure stays until the next load or clear).
    int load(const QString& path);
    void clear();

    const QString& path() const { return m_path; }
    int typeCount() const { return int(m_types.size()); }
    int formatCount() const { return int(m_formats.size()); }

    // Copies of a message set or template; false (out untouched) for an index outside the table.
    bool getType(MIDI_TYPE* out, int midi) const;
    bool getFormat(MIDI_FRMT* out, int index) const;
    // The same without a copy; null outside the table. Inline: every address lookup asks.
    const MIDI_TYPE* type(int midi) const
    {
        return midi >= 0 && midi < typeCount() ? &m_types[size_t(midi)] : nullptr;
    }
    const MIDI_FRMT* format(int index) const
    {
        return index >= 0 && index < formatCount() ? &m_formats[size_t(index)] : nullptr;
    }
    // The parameter-change template of set midi: its template, or null outside the table.
    const MIDI_FRMT* paramFormat(int midi) const
    {
        const MIDI_TYPE* set = type(midi);
        return set ? format(set->paramChange) : nullptr;
    }

    // adrsLen of the parameter-change template of set midi; 0 for a set outside the table.
    // Every address lookup asks: the lengths are kept per set, made again whenever the table
    // changes.
    int getAddressLength(int midi) const
    {
        return midi >= 0 && size_t(midi) < m_addressLengths.size() ? m_addressLengths[size_t(midi)] : 0;
    }

private:
    int readTable(const QString& path);
    void keepAddressLengths();

    std::vector<int> m_addressLengths; // per set, the adrsLen of its parameter-change template
    std::vector<MIDI_TYPE> m_types;
    std::vector<MIDI_FRMT> m_formats;
    QString m_path;
};
