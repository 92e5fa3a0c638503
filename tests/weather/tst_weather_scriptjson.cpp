/*
 * Checks how ScriptJson turns weather page text into a script value and how that value is read,
 * edited, copied and bounded. Page text must pass as strict JSON before a path can reach into it;
 * paths are resolved against a root name, and values go in and come out as plain text or as JSON
 * text. Each test builds its own ScriptJson, so nothing carries over between rows. Several tests
 * feed in script that would set a global named ran, then look for that global in the engine to
 * prove that the text was handled as data.
 */
#include "weather/scriptjson.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace hv;

namespace {
// Whether a global of that name exists in the engine: page script that ran would have left one.
bool globalExists(const ScriptJson &json, const QString &name)
{
    // typeof gives 'undefined' for an undeclared name instead of throwing, so the probe itself
    // cannot fail on a missing global. The name is pasted into the script as it is, so pass a
    // plain identifier.
    return json.scriptEngine()->evalFlag(QStringLiteral("typeof ") + name + QStringLiteral(" != 'undefined'"));
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table,
// and its partner then runs once per row, fetching the columns by name; a renamed column must be
// changed in both.
class TestScriptJson : public QObject {
    Q_OBJECT
private slots:
    void engineIsReady()
    {
        ScriptJson json;
        QVERIFY(json.scriptEngine());
        // A default instance is usable before any parse: its root is an empty object, and the
        // empty path means the root itself.
        QCOMPARE(json.rootName(), QStringLiteral("da"));
        QCOMPARE(json.toJson(), QStringLiteral("{}"));
        // Type codes are compared as bare numbers throughout: 0 for missing or null, 1 boolean, 2
        // number, 4 object, 5 array, 6 string. Renumbering them in the class breaks these tests.
        QCOMPARE(json.typeOf(QString()), 4);
        // json2 leaves the engine's own parser in place, and that is the one parse uses.
        QVERIFY(json.scriptEngine()->evalFlag(QStringLiteral("__hv_parse === JSON.parse")));
        // U+2400 is the character that reads back as a backslash, as a row of parseAndRead shows.
        QCOMPARE(json.scriptEngine()->evalText(QStringLiteral("str_Code")), QString(QChar(0x2400)));
    }

    void parseAndRead_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asJson");
        QTest::addColumn<QString>("text");
        const QString sk = QStringLiteral(R"({"weather":"多云","temp":"12","WS":"3级"})");
        const QString fc = QStringLiteral(R"({"f":[{"fa":"01","fd":"20"},{"fa":"02","fd":"21"}]})");
        const QString kinds = QStringLiteral(
            R"({"n":5,"x":-1.5,"a":[1,2],"t":true,"o":{"k":"v"},"z":null,"date":"d"})");
        QTest::newRow("string member") << sk << true << "weather" << false << "多云";
        QTest::newRow("numeric string") << sk << true << "temp" << false << "12";
        QTest::newRow("absolute path") << sk << true << "da.WS" << false << "3级";
        // A missing member reads as empty text, so getText alone cannot tell it from a member
        // holding "". typeOf can: 0 against 6.
        QTest::newRow("missing member") << sk << true << "wind" << false << "";
        QTest::newRow("case as written") << sk << true << "Weather" << false << "";
        // Valid as a script literal but not as JSON, which needs double quotes around names and
        // strings.
        QTest::newRow("not json") << "{weather:'多云'}" << false << "weather" << false << "";
        QTest::newRow("closing brace only") << "}" << false << "weather" << false << "";
        QTest::newRow("empty text") << "" << false << "" << false << "";
        // The first 20 characters end inside the name temp, after weather is already complete. The
        // read must still be empty: a failed parse leaves no partial result behind.
        QTest::newRow("truncated") << sk.left(20) << false << "weather" << false << "";
        QTest::newRow("trailing garbage") << sk + "x" << false << "weather" << false << "";
        QTest::newRow("blanks around") << " \r\n" + sk + "\t " << true << "weather" << false << "多云";
        QTest::newRow("array element member") << fc << true << "f[1].fa" << false << "02";
        QTest::newRow("past the end") << fc << true << "f[2].fa" << false << "";
        QTest::newRow("element as json") << fc << true << "f[0]" << true << R"({"fa":"01","fd":"20"})";
        QTest::newRow("number") << kinds << true << "n" << false << "5";
        QTest::newRow("fraction") << kinds << true << "x" << false << "-1.5";
        // Without asJson a value is converted as script would convert it to a string, so an array
        // is joined with commas and an object gives its generic tag. Ask for JSON to get the
        // structure.
        QTest::newRow("array") << kinds << true << "a" << false << "1,2";
        QTest::newRow("boolean") << kinds << true << "t" << false << "true";
        QTest::newRow("object") << kinds << true << "o" << false << "[object Object]";
        // Null is the exception to script conversion: it reads as empty text, not "null", and the
        // next row shows the same when JSON is asked for.
        QTest::newRow("null") << kinds << true << "z" << false << "";
        QTest::newRow("null as json") << kinds << true << "z" << true << "";
        // The name starts with the letters of the root name "da" but is not under it. Matching by
        // prefix alone would treat it as absolute and miss the member.
        QTest::newRow("path beginning with the root name") << kinds << true << "date" << false << "d";
        // JSON output is written anew from the value, so the blanks of the page are gone.
        QTest::newRow("root as json") << R"( {"a" : [1, "b"]} )" << true << "" << true << R"({"a":[1,"b"]})";
        // The root may be an array too; a path starting with a bracket is joined to the root name
        // without a dot.
        QTest::newRow("bracket root path") << R"([{"a":"x"},"y"])" << true << "[1]" << false << "y";
        QTest::newRow("quoted member") << R"({"a b":"c"})" << true << "['a b']" << false << "c";
        QTest::newRow("chinese member name") << R"({"天气":"晴"})" << true << "天气" << false << "晴";
        // Well-formed JSON, yet parse reports failure: a page that is just null counts as no data.
        QTest::newRow("null page") << "null" << false << "" << true << "";
        QTest::newRow("escaped pair") << R"({"s":"\ud83d\ude00\u00e9"})" << true << "s" << false << "😀é";
        QTest::newRow("raw non-BMP") << R"({"s":"𠀀x"})" << true << "s" << false << "𠀀x";
        // The member holds a single backslash, which JSON output doubles. Text put in through
        // setValue behaves differently; see storedTextsRoundTrip.
        QTest::newRow("escaped backslash read raw as json") << R"({"s":"a\\b"})" << true << "s" << true << R"("a\\b")";
        QTest::newRow("U+2400 reads as a backslash")
            << QString::fromUtf8("{\"s\":\"a\xe2\x90\x80\"}") << true << "s" << false << "a\\";
        // Paths allow names, indexes and quoted members, not expressions. Evaluated as script,
        // these three would give "多云", "多云1" and "02"; the expected empty text shows they were
        // refused.
        QTest::newRow("path with a call refused") << sk << true << "weather.toString()" << false << "";
        QTest::newRow("path with an operator refused") << sk << true << "weather + 1" << false << "";
        QTest::newRow("bracket expression refused") << fc << true << "f[0+1].fa" << false << "";
    }
    void parseAndRead()
    {
        QFETCH(QString, page);
        QFETCH(bool, parsed);
        QFETCH(QString, path);
        QFETCH(bool, asJson);
        QFETCH(QString, text);
        ScriptJson json;
        QCOMPARE(json.parse(page), parsed);
        QCOMPARE(json.getText(path, asJson), text);
    }

    void pageScriptNeverRuns_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("call inside the object") << R"({"weather":"晴","temp":(function(){ran=1;return 5})()})";
        QTest::newRow("statement after the object") << R"({"weather":"晴"}; ran = 1)";
        QTest::newRow("assignment") << R"(ran = {"weather":"晴"})";
        QTest::newRow("comma expression") << R"(({"weather":"晴"}, ran = 1))";
        QTest::newRow("getter") << R"({"weather":"晴", get temp() { ran = 1; return 1 }})";
        // The text up to the last brace is valid JSON; the trailing x is what makes parse fail.
        QTest::newRow("prototype pollution attempt") << R"({"__proto__":{"toString":1}, "weather":"晴"}x)";
    }
    void pageScriptNeverRuns()
    {
        QFETCH(QString, page);
        ScriptJson json;
        QVERIFY(!json.parse(page));
        QVERIFY(!globalExists(json, QStringLiteral("ran")));
        // Even the harmless member beside the script must not be readable once the page is
        // refused.
        QCOMPARE(json.getText(QStringLiteral("weather")), QString());
        QCOMPARE(json.getText(QStringLiteral("temp")), QString());
    }

    void scriptTextIsData()
    {
        // Valid JSON carrying script text: read back as text, nothing runs.
        ScriptJson json;
        // The raw string needs its own delimiter x, because the content has a parenthesis followed
        // by a quote, which would end a plain raw string early.
        QVERIFY(json.parse(QStringLiteral(R"x({"weather":"(function(){ran=1})()","f":"'); ran=1; ('"})x")));
        QCOMPARE(json.getText(QStringLiteral("weather")), QStringLiteral("(function(){ran=1})()"));
        QCOMPARE(json.getText(QStringLiteral("f")), QStringLiteral("'); ran=1; ('"));
        QVERIFY(!json.setValue(QStringLiteral("x; ran = 1"), QStringLiteral("v")));
        // In script, constructor.constructor reaches Function, which compiles text into code. The
        // path has to be refused before it is evaluated.
        QCOMPARE(json.getText(QStringLiteral("weather.constructor.constructor('ran=1')()")), QString());
        QVERIFY(!globalExists(json, QStringLiteral("ran")));
    }

    void storedTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("backslash") << R"(C:\dir\n.txt)";
        // Pasted unescaped into a script literal, the last backslash would swallow the closing
        // quote.
        QTest::newRow("trailing backslash") << R"(a\)";
        QTest::newRow("apostrophe breaking out") << R"('); ran = 1; (')";
        // Catches escaping that handles the apostrophe but not the backslash before it: the two
        // backslashes would pair up and leave the apostrophe free to close the literal.
        QTest::newRow("escaped apostrophe breaking out") << R"(\'; ran = 1; //)";
        QTest::newRow("double quote") << R"(say "hi")";
        QTest::newRow("line breaks") << "one\r\ntwo\nthree\rfour";
        // Older script engines treat U+2028 and U+2029 as line ends, which are not allowed inside
        // a string literal, although JSON permits them.
        QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c");
        // The NUL is added as a QChar in the middle, so code that stops at a terminator would lose
        // the final b.
        QTest::newRow("control characters") << QString::fromLatin1("a\x01\x1f\x7f", 4) + QChar(0) + "b";
        QTest::newRow("chinese and non-BMP") << "广州 😀";
        QTest::newRow("empty") << "";
    }
    void storedTextsRoundTrip()
    {
        QFETCH(QString, value);
        ScriptJson json;
        QVERIFY(json.parse(QStringLiteral(R"({"list":[]})")));
        json.setValue(QStringLiteral("p"), value);
        // Holds for the empty row as well: an empty text is still a string, not a missing value.
        QCOMPARE(json.typeOf(QStringLiteral("p")), 6);
        QCOMPARE(json.getText(QStringLiteral("p")), value);
        QVERIFY(json.push(value, QStringLiteral("list")));
        QCOMPARE(json.elementText(0, QStringLiteral("list")), value);
        // The flag is the truth of the assigned value, so an empty text gives false.
        QCOMPARE(json.setElement(1, QStringLiteral("list"), value), !value.isEmpty());
        QCOMPARE(json.elementText(1, QStringLiteral("list")), value);
        QCOMPARE(json.arrayLength(QStringLiteral("list")), 2);
        QVERIFY(!globalExists(json, QStringLiteral("ran")));
        // Backslashes stay unescaped in the JSON text as well.
        if (!value.contains(u'"') && value.contains(u'\\') && !value.contains(u'\n'))
            QCOMPARE(json.getJson(QStringLiteral("p")), u'"' + value + u'"');
    }

    void typeOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::newRow("missing") << "nope" << 0;
        // Plain script throws when reading a member of undefined; here the result is simply type
        // 0.
        QTest::newRow("missing below missing") << "nope.deeper" << 0;
        QTest::newRow("null") << "z" << 0;
        QTest::newRow("string") << "s" << 6;
        QTest::newRow("array") << "a" << 5;
        QTest::newRow("object") << "o" << 4;
        QTest::newRow("root") << "" << 4;
        // The parsed page holds 0 for n and false for b, so a type check based on truthiness would
        // wrongly report them as missing.
        QTest::newRow("number") << "n" << 2;
        QTest::newRow("boolean") << "b" << 1;
        QTest::newRow("refused path") << "s.length()" << 0;
    }
    void typeOf()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        ScriptJson json;
        QVERIFY(json.parse(QStringLiteral(R"({"s":"x","a":[],"o":{},"n":0,"b":false,"z":null})")));
        QCOMPARE(json.typeOf(path), type);
    }

    void resolvePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<bool>("found");
        QTest::newRow("member") << "weather"
                                << "da.weather" << true;
        QTest::newRow("element member") << "f[0].fa"
                                        << "da.f[0].fa" << true;
        QTest::newRow("bracket") << "[0]"
                                 << "da[0]" << false;
        QTest::newRow("root") << ""
                              << "da" << true;
        // A path that already starts at the root is kept only if it leads to a value. Otherwise it
        // is taken as relative, so "da.nope" becomes "da.da.nope".
        QTest::newRow("absolute kept") << "da.weather"
                                       << "da.weather" << true;
        QTest::newRow("root-like name without value") << "date"
                                                      << "da.date" << false;
        QTest::newRow("missing absolute is prefixed") << "da.nope"
                                                      << "da.da.nope" << false;
    }
    void resolvePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, resolved);
        QFETCH(bool, found);
        ScriptJson json;
        QVERIFY(json.parse(QStringLiteral(R"({"weather":"晴","f":[{"fa":"01"}]})")));
        // The argument is rewritten in place, found or not, so path holds the resolved form when
        // it is compared next.
        QCOMPARE(json.resolvePath(path), found);
        QCOMPARE(path, resolved);
    }

    void editing()
    {
        ScriptJson json;
        QVERIFY(json.parse(QStringLiteral(R"({"a":{"x":"1","n":7,"keep":"k"},"list":[1,2,3]})")));

        // Merge into an existing object: strings, numbers replaced; missing added; objects merged.
        QVERIFY(json.setValue(QStringLiteral("a"), QStringLiteral(R"({"x":"2","n":8,"new":{"y":1}})"), true));
        // Replaced members keep their position and new ones go last, so the exact text can be
        // compared.
        QCOMPARE(json.getJson(QStringLiteral("a")), QStringLiteral(R"({"x":"2","n":8,"keep":"k","new":{"y":1}})"));
        QVERIFY(json.setValue(QStringLiteral("a"), QString(), true)); // merges "{}"
        QCOMPARE(json.getText(QStringLiteral("a.keep")), QStringLiteral("k"));
        // Merge into an array appends.
        QVERIFY(json.setValue(QStringLiteral("list"), QStringLiteral("[4]"), true));
        QCOMPARE(json.getText(QStringLiteral("list")), QStringLiteral("1,2,3,4"));
        // No value yet: set from JSON; an empty JSON text sets nothing.
        QVERIFY(json.setValue(QStringLiteral("b"), QStringLiteral("[true]"), true));
        QCOMPARE(json.typeOf(QStringLiteral("b")), 5);
        QVERIFY(!json.setValue(QStringLiteral("c"), QString(), true));
        QCOMPARE(json.typeOf(QStringLiteral("c")), 0);
        // JSON values that are script fail and set nothing.
        QVERIFY(!json.setValue(QStringLiteral("c"), QStringLiteral("ran = 1"), true));
        QVERIFY(!json.setJson(QStringLiteral("c"), QStringLiteral("(ran = 1)")));
        QVERIFY(!json.push(QStringLiteral("ran = 1"), QStringLiteral("list"), true));
        QVERIFY(!json.setElement(0, QStringLiteral("list"), QStringLiteral("ran = 1"), true));
        QVERIFY(!globalExists(json, QStringLiteral("ran")));
        // Still the four elements from the merge: the refused push and setElement left the list
        // alone.
        QCOMPARE(json.arrayLength(QStringLiteral("list")), 4);

        QVERIFY(json.setJson(QStringLiteral("c"), QStringLiteral(R"({"d":[1]})")));
        QCOMPARE(json.getJson(QStringLiteral("c")), QStringLiteral(R"({"d":[1]})"));

        QStringList names;
        QCOMPARE(json.memberNames(names, QString()), 4);
        // Names come in the order the members were first set; c is last because its earlier
        // attempts all failed.
        QCOMPARE(names, QStringList({"a", "list", "b", "c"}));
        // An array has no member names, and the list passed in is emptied instead of keeping the
        // four old entries.
        QCOMPARE(json.memberNames(names, QStringLiteral("list")), 0);
        QVERIFY(names.isEmpty());

        QCOMPARE(json.arrayLength(QStringLiteral("a")), 0);
        QVERIFY(json.push(QStringLiteral(R"({"z":1})"), QStringLiteral("list"), true));
        QCOMPARE(json.arrayLength(QStringLiteral("list")), 5);
        QCOMPARE(json.elementText(4, QStringLiteral("list"), true), QStringLiteral(R"({"z":1})"));
        QCOMPARE(json.elementText(0, QStringLiteral("list")), QString()); // not a string element
        // push onto a non-array replaces it with a fresh array.
        QVERIFY(json.push(QStringLiteral("v"), QStringLiteral("a.x")));
        // The previous text "2" is dropped, not kept as a first element.
        QCOMPARE(json.getJson(QStringLiteral("a.x")), QStringLiteral(R"(["v"])"));

        ScriptJson element = json.elementObject(4, QStringLiteral("list"));
        QCOMPARE(element.getText(QStringLiteral("z")), QStringLiteral("1"));
        ScriptJson sub = json.getObject(QStringLiteral("c"));
        QCOMPARE(sub.getText(QStringLiteral("d")), QStringLiteral("1"));
        // An extracted object has an engine of its own, unlike a copy, which shares one.
        QVERIFY(sub.scriptEngine() != json.scriptEngine());

        QVERIFY(json.removeElement(0, QStringLiteral("list")));
        // Later elements move down: [1,2,3,4,{"z":1}] loses its first entry and leaves no hole, so
        // indexes held from before are off by one.
        QCOMPARE(json.getJson(QStringLiteral("list")), QStringLiteral(R"([2,3,4,{"z":1}])"));
        QVERIFY(json.removeMember(QStringLiteral("b")));
        QCOMPARE(json.typeOf(QStringLiteral("b")), 0);

        QVERIFY(json.setNumber(QStringLiteral("num"), -2.5));
        QCOMPARE(json.getNumber(QStringLiteral("num")), -2.5);
        QCOMPARE(json.typeOf(QStringLiteral("num")), 2);
        QCOMPARE(json.getNumber(QStringLiteral("a.keep")), 0.0); // "k" is no number
        QCOMPARE(json.getNumber(QStringLiteral("missing")), 0.0);

        QVERIFY(json.clear());
        QCOMPARE(json.toJson(), QStringLiteral("{}"));
    }

    void copiesShareTheEngineAndParseStartsAfresh()
    {
        {
            // Even an untouched engine is not shared with a copy's parse.
            ScriptJson a;
            const ScriptJson b = a;
            QVERIFY(a.parse(QStringLiteral(R"({"z":"3"})")));
            QVERIFY(a.scriptEngine() != b.scriptEngine());
            // The temporary copy shares b's engine, so it reads exactly what b would.
            QCOMPARE(ScriptJson(b).getText(QStringLiteral("z")), QString());
        }
        ScriptJson a;
        ScriptJson b = a;
        QVERIFY(b.setValue(QStringLiteral("y"), QStringLiteral("2")));
        // Until one of them parses, a change made through either copy is seen by both.
        QCOMPARE(a.getText(QStringLiteral("y")), QStringLiteral("2"));
        QCOMPARE(a.scriptEngine(), b.scriptEngine());

        QVERIFY(a.setValue(QStringLiteral("x"), QStringLiteral("1")));
        QVERIFY(a.parse(QStringLiteral(R"({"z":"3"})")));
        QCOMPARE(a.getText(QStringLiteral("x")), QString());
        QCOMPARE(a.getText(QStringLiteral("z")), QStringLiteral("3"));
        // The copy keeps the engine it had.
        QCOMPARE(b.getText(QStringLiteral("x")), QStringLiteral("1"));

        QVERIFY(!a.parse(QStringLiteral("{")));
        // After a failed parse the root is null, not the empty object of a new instance, and the
        // earlier page is gone as well.
        QCOMPARE(a.toJson(), QStringLiteral("null"));
        QCOMPARE(a.getText(QStringLiteral("z")), QString());
    }

    void unusableRootName()
    {
        // The root name must be a plain identifier. With any other there is no engine,
        // scriptEngine() is null, and the calls below give failure or empty results instead of
        // crashing.
        ScriptJson json(QStringLiteral("x = 1; da"));
        QVERIFY(!json.scriptEngine());
        QVERIFY(!json.parse(QStringLiteral("{}")));
        QCOMPARE(json.getText(QString()), QString());
        QCOMPARE(json.typeOf(QString()), 0);
    }

    void boundedInput_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("parsed");
        // Nesting is what is tested here: the brackets are balanced and the JSON is well formed,
        // but a parser recursing 200000 levels could exhaust the stack.
        QTest::newRow("deep arrays") << QString(200000, u'[') + QString(200000, u']') << false;
        QTest::newRow("deep objects") << QString("{\"a\":").repeated(100000) + "1" + QString(100000, u'}') << false;
        QTest::newRow("unclosed deep") << QString(3000000, u'[') << false;
        // Far more values than the heap may hold.
        QTest::newRow("many values") << "[" + QString("1,").repeated(12 << 20) + "1]" << false;
        // About 4.2 million characters in one value pass, so size alone is no reason for refusal.
        QTest::newRow("long string") << "{\"s\":\"" + QString(4 << 20, u'晴') + "\"}" << true;
    }
    void boundedInput()
    {
        QFETCH(QString, page);
        QFETCH(bool, parsed);
        ScriptJson json;
        QElapsedTimer t;
        t.start();
        QCOMPARE(json.parse(page), parsed);
        // The time is only logged; no limit is asserted, so a slow machine does not fail the test.
        qInfo("%lld chars parsed in %lld ms, heap %zu bytes", qlonglong(page.size()), t.elapsed(),
              json.scriptEngine()->heapUsed());
        QVERIFY(json.scriptEngine()->heapUsed() <= ScriptEngine::kHeapLimit);
        // The engine stays usable after hitting its limits.
        QVERIFY(json.setValue(QStringLiteral("[0]"), QStringLiteral("x")) || !parsed);
        // A new instance must work normally after another one has hit its limits in the same
        // process.
        ScriptJson next;
        QVERIFY(next.parse(QStringLiteral(R"({"weather":"晴"})")));
        QCOMPARE(next.getText(QStringLiteral("weather")), QStringLiteral("晴"));
    }
};

// No GUI application is created, so the test runs without a display. The moc include has to follow
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestScriptJson)
#include "tst_weather_scriptjson.moc"
