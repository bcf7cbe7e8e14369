#pragma once

#include <QMenu>

namespace quillwork {

class AppSettings;

// The "Recent" menu of the Q&A window: the recent questions, newest first, each shown trimmed and cut to 80
// characters, then "Clear"; only "None" while there are none. It reads the list each time it opens.
class RecentMenu final : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentMenu)

public:
    explicit RecentMenu(AppSettings& settings, QWidget* parent = nullptr);

    // Rebuilds the rows from the stored list.
    void refresh();

Q_SIGNALS:
    // A row was chosen: the whole question as it was asked, untrimmed.
    void questionChosen(const QString& question);
    void clearChosen();

private:
    AppSettings& m_settings;
};

} // namespace quillwork
