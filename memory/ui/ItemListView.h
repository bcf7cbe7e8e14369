#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QMessageBox;
class QStackedWidget;
class QVBoxLayout;

namespace quillwork {

class InfoView;
class ItemViewDelegate;
class MemoryListModel;
class SimilarityIndexController;

// The memory list: every stored chunk newest first as a card (text, link, date, copy, delete), a search field that
// narrows the list as the user types (ignoring case and accents), the number of chunks and the memory's size in a
// footer, and "Wipe memory" after a confirmation. One list view draws the cards, so a memory of tens of thousands
// of chunks costs no more widgets than an empty one.
class ItemListView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListView)

public:
    explicit ItemListView(SimilarityIndexController& memory, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_searchField; }
    MemoryListModel& model() const { return *m_model; }
    ItemViewDelegate& delegate() const { return *m_delegate; }
    // The list of cards while it is shown, else nullptr.
    QListView* listView() const;
    // The text shown instead of the cards ("No memories yet."), when it is shown.
    std::optional<QString> emptyText() const;
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // The wipe confirmation while it is open.
    QMessageBox* confirmation() const;

    // Deletes a chunk from the memory and its file; a save that fails is shown above the list.
    void deleteItem(const QString& id);
    // Asks whether to wipe the memory.
    void askToWipe();

private:
    QWidget* buildList();
    QWidget* buildFooter();
    void updateListContent();
    void setErrorMessage(const std::optional<QString>& message);

    SimilarityIndexController& m_memory;
    MemoryListModel* m_model;
    ItemViewDelegate* m_delegate;
    QLineEdit* m_searchField = nullptr;
    QVBoxLayout* m_errorSlot = nullptr;
    QPointer<InfoView> m_errorBox;
    std::optional<QString> m_errorMessage;
    QPointer<QStackedWidget> m_listStack;
    QPointer<QListView> m_listView;
    QPointer<QLabel> m_emptyLabel;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quillwork
