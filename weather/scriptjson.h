#pragma once
// One JSON value held in a script engine and read and edited by path. Paths are member
// expressions relative to the root variable: "weather", "f[0].fa", "[2]", "" for the root.
// Only plain member expressions are accepted as paths; anything else fails like a missing value.
#include "weather/scriptengine.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace hv {

class ScriptJson {
public:
    explicit ScriptJson(const QString &rootName = QStringLiteral("da"));
    // A copy shares the engine, so both see the same variables.
    ScriptJson(const ScriptJson &) = default;
    ScriptJson &operator=(const ScriptJson &) = default;
    ~ScriptJson() = default;

    // Starts a fresh engine and sets the root to the JSON text parsed (never run as script).
    bool parse(const QString &json);
    bool clear();
    QString toJson();
    bool setValue(QString path, const QString &value, bool asJson = false);
    bool setJson(QString path, const QString &json);
    // Rewrites a relative path into one from the root; true when a value is there.
    bool resolvePath(QString &path);
    // 0 missing or null, 1 boolean, 2 number, 4 object, 5 array, 6 string, -1 anything else.
    int typeOf(QString path);
    QString getText(QString path, bool asJson = false);
    int memberNames(QStringList &names, QString path);
    int arrayLength(QString path);
    ScriptJson getObject(QString path);
    bool push(const QString &value, QString path, bool asJson = false);
    ScriptJson elementObject(int index, QString path);
    QString elementText(int index, QString path, bool asJson = false);
    bool setElement(int index, QString path, const QString &value, bool asJson = false);
    bool removeElement(int index, QString path);
    bool removeMember(QString path);
    bool setNumber(QString path, double number);
    double getNumber(QString path);
    QString getJson(QString path);
    std::shared_ptr<ScriptEngine> scriptEngine() const { return m_engine; }

    const QString &rootName() const { return m_root; }

    // A single-quoted script literal of a text: nothing in it can end the literal early.
    static QString scriptLiteral(const QString &text);
    // True for the path forms accepted: identifiers, ".name", "[digits]", "['name']".
    static bool isMemberPath(const QString &path);

private:
    void create();
    // The value text of push and setElement as a script expression.
    QString valueExpression(const QString &value, bool asJson) const;

    QString m_root;
    std::shared_ptr<ScriptEngine> m_engine;
};

} // namespace hv
