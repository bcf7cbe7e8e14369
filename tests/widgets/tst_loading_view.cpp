#include "widgets/InfoView.h"
#include "widgets/LoadingView.h"

#include <QException>
#include <QLabel>
#include <QPromise>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

using quillwork::InfoView;
using quillwork::LoadingView;
using State = quillwork::LoadingViewBase::State;

namespace {

class OperationFailed final : public QException {
public:
    const char* what() const noexcept override { return "The memory file cannot be read."; }
    void raise() const override { throw *this; }
    OperationFailed* clone() const override { return new OperationFailed(*this); }
};

// An operation whose runs the test ends by hand.
struct ControlledOperation {
    std::vector<std::shared_ptr<QPromise<QString>>> runs;

    LoadingView<QString>::Operation operation()
    {
        return [this] {
            auto promise = std::make_shared<QPromise<QString>>();
            promise->start();
            runs.push_back(promise);
            return promise->future();
        };
    }
    void succeed(std::size_t run, const QString& value)
    {
        runs.at(run)->addResult(value);
        runs.at(run)->finish();
    }
};

QWidget* label(const QString& text)
{
    auto* shown = new QLabel(text);
    shown->setObjectName(QStringLiteral("content"));
    return shown;
}

QString shownText(const LoadingView<QString>& view)
{
    auto* shown = qobject_cast<QLabel*>(view.shownWidget());
    return shown ? shown->text() : QString();
}

// Runs the event loop until a timer of twice the pause, started now, has fired: a pause started before has ended.
void letThePauseEnd()
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(LoadingView<QString>::pauseMs * 2, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 60000);
}

} // namespace

class tst_LoadingView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quickResultWaitsForThePause()
    {
        LoadingView<QString> view([] { return QtFuture::makeReadyFuture(QStringLiteral("ready")); }, label);
        QCOMPARE(view.state(), State::loading);
        // A timer of half the pause, started first, fires before the pause ends.
        std::optional<State> halfway;
        QTimer::singleShot(LoadingView<QString>::pauseMs / 2, Qt::PreciseTimer, &view,
                           [&view, &halfway] { halfway = view.state(); });
        view.show();
        QTRY_COMPARE(view.state(), State::loaded);
        QCOMPARE(halfway, std::optional(State::loading));
        QCOMPARE(shownText(view), QStringLiteral("ready"));
    }

    void failureShowsTheErrorBox()
    {
        LoadingView<QString> view(
            [] {
                QPromise<QString> promise;
                promise.start();
                promise.setException(OperationFailed());
                promise.finish();
                return promise.future();
            },
            label);
        view.show();
        QTRY_COMPARE(view.state(), State::failed);
        auto* box = qobject_cast<InfoView*>(view.shownWidget());
        QVERIFY(box);
        QCOMPARE(box->title(), std::optional<QString>(QStringLiteral("Failed with error")));
        QCOMPARE(box->text(), std::optional<QString>(QStringLiteral("The memory file cannot be read.")));
        QCOMPARE(box->level(), quillwork::InfoLevels::error);
    }

    // Leaving the screen during the pause cancels it: the operation still ends, its result is dropped.
    void hiddenDuringThePause()
    {
        ControlledOperation controlled;
        LoadingView<QString> view(controlled.operation(), label);
        view.show();
        view.hide();
        QCOMPARE(view.state(), State::failed);
        controlled.succeed(0, QStringLiteral("late"));
        letThePauseEnd();
        QCOMPARE(view.state(), State::failed);
    }

    void hiddenAfterThePauseStillStores()
    {
        ControlledOperation controlled;
        LoadingView<QString> view(controlled.operation(), label);
        view.show();
        letThePauseEnd();
        QCOMPARE(view.state(), State::loading);
        view.hide();
        controlled.succeed(0, QStringLiteral("stored"));
        QTRY_COMPARE(view.state(), State::loaded);
        QCOMPARE(shownText(view), QStringLiteral("stored"));
    }

    void eachAppearanceRunsAgain()
    {
        ControlledOperation controlled;
        LoadingView<QString> view(controlled.operation(), label);
        view.show();
        controlled.succeed(0, QStringLiteral("first"));
        QTRY_COMPARE(view.state(), State::loaded);
        view.hide();
        view.show();
        QCOMPARE(controlled.runs.size(), std::size_t(2));
        // During the new pause the old content stays; then the spinner, then the new result.
        QCOMPARE(shownText(view), QStringLiteral("first"));
        QTRY_COMPARE(view.state(), State::loading);
        controlled.succeed(1, QStringLiteral("second"));
        QTRY_COMPARE(view.state(), State::loaded);
        QCOMPARE(shownText(view), QStringLiteral("second"));
    }
};

QTEST_MAIN(tst_LoadingView)
#include "tst_loading_view.moc"
