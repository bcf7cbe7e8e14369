#pragma once

#include "memory/AddResult.h"
#include "memory/MemorizeOutcome.h"
#include "memory/MemoryModel.h"
#include "vectorvault/ContextCallback.h"
#include "vectorvault/SharedResult.h"

#include <QFuture>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vectorvault {
class SimilarityIndex;
}

namespace quillwork {

// The base name of the memory file ("Quillwork.dat") and the name of the memory index.
inline constexpr char memoryStoreName[] = "Quillwork";

// The one owner of the memory: loads the memory file into a vector index on first demand and publishes it, cuts
// texts to memorize into chunks and stores each new one with its id and metadata, saves and empties the memory.
// Every window that remembers something goes through `memorize`.
// Lives on the main thread, where every change of the index happens; the work itself (splitting, embedding,
// reading and writing the file) runs on worker threads.
class SimilarityIndexController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimilarityIndexController)

public:
    using IndexPointer = std::shared_ptr<vectorvault::SimilarityIndex>;
    // Chunks done and chunks in all, after each chunk: reaches its context on the main thread, while it lives.
    using Progress = vectorvault::ContextCallback<int /*done*/, int /*total*/>;

    // `directory` holds the memory file; empty means the library's storage directory in the user's data folder.
    SimilarityIndexController(QString storeName, MemoryModel model, QString directory = {}, QObject* parent = nullptr);
    ~SimilarityIndexController() override;

    const QString& storeName() const { return m_storeName; }
    const QString& modelProvider() const { return m_model.providerLabel; }
    // The published memory index; null until a load has finished.
    IndexPointer similarityIndex() const { return m_index; }
    // Set when the memory file could not be read and was moved aside: what the windows tell the user.
    std::optional<QString> memoryFileNotice() const { return m_memoryFileNotice; }

    // The memory index, loading it when none is published. Every caller during a load shares that one load, and
    // the index is published once, with every stored record in it. Fails when the storage folder cannot be made or
    // an unreadable memory file cannot be moved aside.
    QFuture<IndexPointer> index();
    // Stores the chunks of a text that the memory does not hold yet. An add made while the memory is still loading
    // waits for the load. Adds run one after the other, in call order. Does not save.
    QFuture<AddResult> add(const QString& text, const QString& url, const QString& source, Progress progress = {});
    // Adds a text and saves the memory file: the outcome says whether the text is on file, or what kept it out (a
    // wipe asked for before the save ended included). When the save fails, the chunks this add stored are taken back
    // out, so the memory keeps showing what its file holds; until its save has ended, no other save writes them. A
    // text whose chunks another memorize stored is kept only if that one's save succeeds. Once no memorize has run
    // for `freedMemoryReleaseDelay`, the memory their work took goes back to the system.
    QFuture<MemorizeOutcome> memorize(const QString& text, const QString& url, const QString& source,
                                      Progress progress = {});
    // Memorizes asked for whose outcome is not yet known: their text is still being fetched, stored or saved.
    int memorizesUnderWay() const { return m_memorizesUnderWay; }
    // Held by a memorize from the moment it is asked for: it counts as under way until the last copy is let go. A
    // window that fetches a page before it memorizes takes one too, so that a quit meanwhile waits for that page.
    using UnderWay = std::shared_ptr<void>;
    UnderWay memorizeUnderWay();
    // Writes the published index to the memory file on a worker thread, once every save asked for before has ended,
    // but for the chunks of memorizes whose own saves have not ended; fails with the store's error.
    QFuture<void> save();
    // Removes every record with the id and saves. When the save fails the records are put back (as the newest) and
    // the future fails with the store's error, so the memory keeps showing what its file still holds.
    QFuture<void> deleteChunk(const QString& id);
    // The one wipe: removes every record and writes the empty memory, failing with the store's error when that
    // write fails. What runs when it is asked for stops: adds asked for before it store nothing more and report that
    // the memory was wiped, and a delete whose save fails puts nothing back.
    QFuture<void> emptyIndex();

    // Giving memory back waits for this pause after a memorize: memorizes that follow one another (a folder, a
    // page and its text) keep their working memory instead of giving it back and faulting it in again each time.
    static constexpr std::chrono::milliseconds freedMemoryReleaseDelay{2000};

Q_SIGNALS:
    // The published index, or what it holds, changed.
    void changed();
    // The last memorize under way has its outcome.
    void memorizesEnded();

private:
    struct AddJob;
    struct Unsaved;
    // Held by the continuations of the add's steps. A continuation lets go of it as soon as it has run, however it
    // captured it: the road deletes its watcher, and the handler with it, once it has delivered.
    using Job = std::shared_ptr<AddJob>;

    void load();
    QFuture<IndexPointer> restoreInto(const IndexPointer& index);
    IndexPointer recoverFromUnreadableFile(const IndexPointer& index);
    QFuture<AddResult> queueAdd(const QString& text, const QString& url, const QString& source, Progress progress,
                                std::shared_ptr<Unsaved> unsaved);
    void runNextAdd();
    void splitAndStore(const Job& job);
    void requestVectorsAhead(AddJob& job);
    void storeNextChunk(const Job& job);
    void alreadyStored(const Job& job, const QString& storedText);
    bool endedByWipe(AddJob& job);
    void chunkDone(const Job& job);
    void finishAdd(AddJob& job);
    QFuture<MemorizeOutcome> storeAndSave(const QString& text, const QString& url, const QString& source,
                                          Progress progress);
    QFuture<void> saveInTurn(std::shared_ptr<Unsaved> own, std::function<void()> takeBack);
    static std::exception_ptr lostReliance(const Unsaved& unsaved);
    void saveEnded(const std::shared_ptr<Unsaved>& own, std::exception_ptr failure,
                   const std::function<void()>& takeBack);
    QSet<QString> unsavedIdsBesides(const std::shared_ptr<Unsaved>& own) const;
    void takeBackUnsaved(const QStringList& storedIds, int wipes);
    MemorizeOutcome overtakenByWipe(MemorizeOutcome outcome, int wipes) const;

    QString m_storeName;
    MemoryModel m_model;
    QString m_directory;
    IndexPointer m_index;
    // The callers waiting for the load under way, if one is.
    vectorvault::SharedResult<IndexPointer> m_loading;
    std::optional<QString> m_memoryFileNotice;
    QQueue<Job> m_addQueue;
    bool m_adding = false;
    int m_wipes = 0;
    // Every memorize whose save has not ended yet.
    QList<std::shared_ptr<Unsaved>> m_unsaved;
    // The last save asked for: the next one is made once it has ended.
    QFuture<void> m_lastSave = QtFuture::makeReadyFuture();
    QTimer m_freedMemoryRelease;
    int m_memorizesUnderWay = 0;
};

} // namespace quillwork
