#pragma once
// The content of a small file, held whole in memory.
#include "FileContentBase.h"

#include <vector>

class FileContentBuffered : public FileContentBase
{
public:
    FileContentBuffered() = default;

    bool ReadFile(const wxString& path) override;
    bool WriteFile(const wxString& path) override;
    OffsetT GetSize() override { return m_Buffer.size(); }
    OffsetT Read(void* buffer, OffsetT position, OffsetT length) override;

protected:
    std::unique_ptr<ModificationData> BuildChangeModification(OffsetT position, OffsetT length,
                                                              const void* data) override;
    std::unique_ptr<ModificationData> BuildAddModification(OffsetT position, OffsetT length,
                                                           const void* data) override;
    std::unique_ptr<ModificationData> BuildRemoveModification(OffsetT position,
                                                              OffsetT length) override;

private:
    enum ModificationKind
    {
        MODIFY_CHANGE = 0,
        MODIFY_ADD = 1,
        MODIFY_REMOVE = 2,
    };

    class IntModificationData : public ModificationData
    {
    public:
        IntModificationData(std::vector<char>& buffer, ModificationKind kind, OffsetT position)
            : m_Buffer(buffer), m_Kind(kind), m_Position(position)
        {
        }
        void Apply() override;
        void Revert() override;
        OffsetT GetLength() const override;

        std::vector<char>& m_Buffer;
        ModificationKind m_Kind;
        OffsetT m_Position;
        std::vector<char> m_OldData;
        std::vector<char> m_NewData;
    };

    // A record holding the bytes at [position, position + length), cut at
    // the end (`length` is cut too); none when nothing is left.
    std::unique_ptr<IntModificationData> RecordReplacing(ModificationKind kind, OffsetT position, OffsetT& length);
    // The part of [position, position + length) that lies inside the buffer.
    OffsetT CutLength(OffsetT position, OffsetT length) const;

    std::vector<char> m_Buffer;
};
