#pragma once
// The content of a large file: an ordered list of blocks, each a stretch of
// the backing file (read on demand) or a stretch held in memory (the bytes
// the user changed). Opening costs nothing whatever the file's size, and a
// save writes only what it must.
#include "BlockList.h"
#include "FileContentBase.h"
#include "PosixFile.h"

#include <vector>

class FileContentDisk : public FileContentBase
{
public:
    // One block as a caller sees it: with its start in the content.
    struct DataBlock
    {
        OffsetT start = 0;     // in the content
        OffsetT fileStart = 0; // in the backing file, while the block is on disk
        OffsetT size = 0;
        std::vector<char> data; // empty while on disk, else exactly `size` bytes
        bool IsFromDisk() const { return data.empty(); }
    };

    FileContentDisk() = default;

    bool ReadFile(const wxString& path) override;
    bool WriteFile(const wxString& path) override;
    OffsetT GetSize() override;
    OffsetT Read(void* buffer, OffsetT position, OffsetT length) override;

    // A copy of the blocks in order, for tests.
    std::vector<DataBlock> Blocks() const;
    std::size_t BlockCount() const { return m_Contents.Count(); }
    // True when the block list holds its invariants.
    bool ConsistencyCheck() const;
    const wxString& FileName() const { return m_FileName; }

    // Free space a save through a temporary file needs beyond the content.
    static constexpr OffsetT kFreeSpaceMargin = 0x20000;

protected:
    std::unique_ptr<ModificationData> BuildChangeModification(OffsetT position, OffsetT length,
                                                              const void* data) override;
    std::unique_ptr<ModificationData> BuildAddModification(OffsetT position, OffsetT length,
                                                           const void* data) override;
    std::unique_ptr<ModificationData> BuildRemoveModification(OffsetT position,
                                                              OffsetT length) override;

private:
    using Block = BlockList::Block;

    class DiskModificationData : public ModificationData
    {
    public:
        explicit DiskModificationData(FileContentDisk& content, OffsetT position)
            : m_Content(content), m_Position(position)
        {
        }
        void Apply() override;
        void Revert() override;
        OffsetT GetLength() const override;

        FileContentDisk& m_Content;
        OffsetT m_Position;
        std::vector<char> m_OldData;
        std::vector<char> m_NewData;
    };

    void ResetBlocks();
    // Joins the run of blocks that can be one around the block holding `position`.
    void MergeBlocks(OffsetT position);
    void Replace(OffsetT position, OffsetT lengthBefore, OffsetT lengthAfter, const char* bytes);
    // In debug builds, stops at the first change that breaks the block list.
    void CheckBlocks() const;
    // A record that replaces the bytes at [position, position + length), cut
    // at the end of the content (`length` is cut too); none past the end.
    std::unique_ptr<DiskModificationData> RecordReplacing(OffsetT position, OffsetT& length);

    bool WriteToFile(PosixFile& output);
    // Bytes on their way from the backing file to the output, made when
    // first needed.
    using CopyBuffer = std::unique_ptr<char[]>;
    // Copies `size` bytes of the backing file at `from` to `output` at `to`,
    // leaving holes of a sparse file as holes.
    bool CopyFromBackingFile(PosixFile& output, OffsetT from, OffsetT to, OffsetT size, CopyBuffer& buffer,
                             const std::function<void(OffsetT)>& advance);
    // True when no byte of the backing file has to move and the content is
    // not shorter than the file: only the blocks in memory need writing.
    bool FitsInPlace() const;
    bool SaveInPlace();
    // Writes the whole content to `path` through the program's file writer;
    // the written file becomes the backing file.
    bool Rewrite(const wxString& path, WriteRoute route);
    bool IsBackingFile(const wxString& path) const;
    bool CheckFreeSpace();

    wxString m_FileName;
    PosixFile m_File;
    BlockList m_Contents;
};
