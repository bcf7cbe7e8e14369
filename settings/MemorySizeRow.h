#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMessageBox;
class QPushButton;

namespace vectorvault {
class SimilarityIndex;
}

namespace quillwork {

class SimilarityIndexController;

// The General tab's memory row: how much space the memory takes, and "Wipe memory", which after a confirmation
// wipes the memory through its controller. A save that fails is said in the row.
class MemorySizeRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemorySizeRow)

public:
    // Answers the wipe question; true to wipe. The real row shows it, tests answer themselves.
    using Confirmation = std::function<bool(QMessageBox& question)>;

    MemorySizeRow(SimilarityIndexController& controller, std::shared_ptr<vectorvault::SimilarityIndex> index,
                  Confirmation confirm, QWidget* parent = nullptr);

    // Shows the question and waits for the user's answer.
    static bool askToWipe(QMessageBox& question);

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
