#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vectorvault {
class SimilarityIndex;
}

namespace quillwork {

class SimilarityIndexController;

// The General tab's memory row: how much space the memory takes, and "Wipe memory", which after a confirmation
// empties the memory and saves it. A save that fails is said in the row.
class MemorySizeRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemorySizeRow)

public:
    // Asks before wiping; answers true to wipe. The real row asks with a dialog, tests answer themselves.
    using Confirmation = std::function<bool(QWidget* parent)>;

    MemorySizeRow(SimilarityIndexController& controller, std::shared_ptr<vectorvault::SimilarityIndex> index,
                  Confirmation confirm, QWidget* parent = nullptr);

    // "Confirm" / "Are you sure you want to wipe the memory?" with "Wipe" and the platform's cancel button.
    static bool askToWipe(QWidget* parent);

    QString sizeText() const;
    QPushButton* wipeButton() const { return m_wipe; }
    // What went wrong with the last wipe; empty when nothing did.
    QString failureText() const;

Q_SIGNALS:
    // The wipe has ended, saved or not.
    void wiped();

private:
    void showSize();
    void wipe();

    SimilarityIndexController& m_controller;
    std::shared_ptr<vectorvault::SimilarityIndex> m_index;
    Confirmation m_confirm;
    QLabel* m_size;
    QPushButton* m_wipe;
    QLabel* m_failure;
};

} // namespace quillwork
