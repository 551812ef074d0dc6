#pragma once
// The plain model the hex editor's file contents are checked against: a byte
// array with an undo history of (position, bytes taken out, bytes put in)
// records, and the place in it that matches the file on disk.
#include <cstddef>
#include <string>
#include <vector>

class ByteArrayModel
{
public:
    using Bytes = std::string;

    explicit ByteArrayModel(Bytes bytes) : m_Bytes(std::move(bytes)) {}

    const Bytes& bytes() const { return m_Bytes; }
    void Record(std::size_t position, std::size_t removed, const Bytes& inserted)
    {
        // A change that drops undone records drops the saved state with them
        // when it lay among them or at their end: the content then counts as
        // modified until the next save, even when the change is undone.
        if (m_Current < m_Records.size() && m_Saved >= m_Current)
            m_Saved = kNowhere;
        m_Records.resize(m_Current);
        m_Records.push_back({position, m_Bytes.substr(position, removed), inserted});
        Redo();
    }
    bool Undo()
    {
        if (!m_Current)
            return false;
        const Change& c = m_Records[--m_Current];
        m_Bytes.replace(c.position, c.in.size(), c.out);
        return true;
    }
    bool Redo()
    {
        if (m_Current == m_Records.size())
            return false;
        const Change& c = m_Records[m_Current++];
        m_Bytes.replace(c.position, c.out.size(), c.in);
        return true;
    }

    bool CanUndo() const { return m_Current > 0; }
    bool CanRedo() const { return m_Current < m_Records.size(); }
    void MarkSaved() { m_Saved = m_Current; }
    bool IsModified() const { return m_Saved != m_Current; }

private:
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    struct Change
    {
        std::size_t position;
        Bytes out;
        Bytes in;
    };
    Bytes m_Bytes;
    std::vector<Change> m_Records;
    std::size_t m_Current = 0;
    std::size_t m_Saved = 0;
};
