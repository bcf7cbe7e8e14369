#include "BenchTexts.h"

#include <QStringList>

#include <cstdint>

namespace {

class Random final {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {}
    qsizetype below(qsizetype bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<qsizetype>((m_state >> 33) % static_cast<std::uint64_t>(bound));
    }

private:
    std::uint64_t m_state;
};

const QStringList englishWords =
    QStringLiteral(
        "the of and to a in is it you that he was for on are with as I his they be at one have this from or had by "
        "word but what some we can out other were all there when up use your how said an each she which do their time "
        "if will way about many then them write would like so these her long make thing see him two has look more day "
        "could go come did number sound no most people my over know water than call first who may down side been now "
        "find any new work part take get place made live where after back little only round man year came show every "
        "good me give our under name very through just form sentence great think say help low line differ turn cause "
        "much mean before move right boy old too same tell does set three want air well also play small end put home "
        "read hand port large spell add even land here must big high such follow act why ask men change went light "
        "kind off need house picture try us again animal point mother world near build self earth father head stand "
        "understanding internationalization representation responsibilities characteristically unbelievable "
        "tokenization embeddings vocabulary approximately environmental infrastructure Quillwork's don't isn't 1984 "
        "3.14 42% $19.99 e-mail COVID-19 U.S.A. Dr. Smith's")
        .split(u' ');

const QStringList mixedSentences = {
    QStringLiteral("The café on the corner serves crème brûlée and naïve jalapeño dishes."),
    QStringLiteral("Москва — столица России, и здесь живут миллионы людей."),
    QStringLiteral("Die Straße führt über die Brücke zum Bahnhof, schön!"),
    QStringLiteral("Tiếng Việt có nhiều dấu thanh: người, được, những."),
    QStringLiteral("我喜欢学习自然语言处理，因为它很有趣。"),
    QStringLiteral("東京は日本の首都です。カタカナとひらがなを使います。"),
    QStringLiteral("안녕하세요, 세계! 한국어 텍스트입니다."),
    QStringLiteral("Emoji 😀👍🏽 and symbols © ® ™ € £ ¥ 25°C ½ — “quotes”."),
    QStringLiteral("Ελληνικά: άλφα, βήτα, γάμμα και δέλτα."),
    QStringLiteral("العربية: مرحبا بالعالم، هذا نص."),
};

} // namespace

QString BenchTexts::english(qsizetype bytes)
{
    Random random(1);
    QString text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        const qsizetype sentences = 2 + random.below(6);
        for (qsizetype s = 0; s < sentences; ++s) {
            const qsizetype words = 4 + random.below(20);
            for (qsizetype w = 0; w < words; ++w) {
                QString word = englishWords.at(random.below(englishWords.size()));
                if (w == 0)
                    word[0] = word[0].toUpper();
                text += word;
                text += w + 1 == words         ? QStringLiteral(". ")
                        : random.below(9) == 0 ? QStringLiteral(", ")
                                               : QStringLiteral(" ");
            }
            if (random.below(4) == 0)
                text += u'\n';
        }
        text += QStringLiteral("\n\n");
    }
    return text;
}

QString BenchTexts::mixedScript(qsizetype bytes)
{
    Random random(2);
    QString text;
    qsizetype utf8Size = 0;
    while (utf8Size < bytes) {
        const QString& sentence = mixedSentences.at(random.below(mixedSentences.size()));
        text += sentence;
        text += random.below(5) == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
        utf8Size += sentence.toUtf8().size() + 1;
    }
    return text;
}

QString BenchTexts::withoutLineBreaks(QString text)
{
    return text.replace(u'\n', u' ');
}

QString BenchTexts::unbrokenChinese(qsizetype bytes)
{
    const QString prose = QStringLiteral("我喜欢学习自然语言处理因为它很有趣东京是日本的首都北京是中国的首都");
    return prose.repeated(bytes / 3 / prose.size() + 1);
}
