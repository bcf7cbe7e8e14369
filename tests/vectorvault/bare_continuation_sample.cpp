// Built for the continuation guard's own test and linked into nothing: one call of Qt's own QFuture::then, which the
// guard must find and name.
#include <QFuture>

int nextOf(QFuture<int> value);

int nextOf(QFuture<int> value)
{
    return value.then([](int number) { return number + 1; }).result();
}
