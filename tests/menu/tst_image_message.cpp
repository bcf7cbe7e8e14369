// The parts of the vision request's user message, as the chat completions API reads them.
#include "services/clients/ImageMessage.h"

#include <QJsonDocument>
#include <QTest>

using namespace quillwork;

class ImageMessageTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTextPartHoldsTypeAndTextOnly();
    void anImagePartCarriesADataUrl();
};

void ImageMessageTest::aTextPartHoldsTypeAndTextOnly()
{
    const ImageMessage part = ImageMessage::textPart(QStringLiteral("Describe it."));
    QCOMPARE(part.type, QStringLiteral("text"));
    QCOMPARE(QJsonDocument(part.toJson()).toJson(QJsonDocument::Compact),
             QByteArray(R"({"text":"Describe it.","type":"text"})"));
}

void ImageMessageTest::anImagePartCarriesADataUrl()
{
    const ImageMessage part =
        ImageMessage::image(QStringLiteral("/9j/AA=="), QStringLiteral("high"), QStringLiteral("jpeg"));
    QCOMPARE(part.type, QStringLiteral("image_url"));
    QCOMPARE(part.text, std::nullopt);
    QCOMPARE(part.imageUrl->url, QStringLiteral("data:image/jpeg;base64,/9j/AA=="));
    QCOMPARE(part.toJson(),
             (QJsonObject{{"type", "image_url"},
                          {"image_url", QJsonObject{{"url", "data:image/jpeg;base64,/9j/AA=="}, {"detail", "high"}}}}));
}

QTEST_APPLESS_MAIN(ImageMessageTest)
#include "tst_image_message.moc"
