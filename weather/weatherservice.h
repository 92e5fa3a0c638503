#pragma once
// Drives the weather element: "显示天气" (toggleWeather), "刷新天气" (refreshWeather) and the
// line itself (showWeather). The request runs on a worker thread, one at a time, so the clock
// keeps ticking while a slow service is waited for; results arrive on the object's own thread.
#include "core/configfile.h"
#include "core/platform/clock.h"
#include "core/platform/httptransport.h"
#include "weather/weatherline.h"

#include <QObject>
#include <memory>

namespace hv {

class HttpClient;

class WeatherService : public QObject {
    Q_OBJECT
public:
    WeatherService(const ConfigFile &config, const Clock &clock, HttpTransportFactory transports,
                   QObject *parent = nullptr);
    // Cuts a running request short and waits for its thread (about a second at most).
    ~WeatherService() override;

    // The mark of "显示天气" as this object last set it; unchecked at first.
    bool isChecked() const { return m_checked; }
    bool isFetching() const { return m_fetch != nullptr; }
    const WeatherValues &values() const { return m_values; }
    // "天气服务地址", or the public service when the key is absent or empty.
    QString serviceAddress() const;

    // The request and the reading of its answer; runs on the worker thread.
    static WeatherValues fetchWeather(HttpClient &client, const QString &url);

public slots:
    void toggleWeather();
    // Fetches the configured city's weather, then shows it. While a request runs, a refresh for
    // the same city and service waits for that answer; another city is fetched right after it.
    void refreshWeather();
    void showWeather();

signals:
    void weatherTextChanged(const QString &text);
    void weatherVisibleChanged(bool visible);
    void menuCheckedChanged(bool checked);
    // After each fetch's values are stored and shown.
    void fetchFinished();

private:
    struct Fetch;
    void finishFetch(const WeatherValues &values);

    const ConfigFile &m_config;
    const Clock &m_clock;
    HttpTransportFactory m_transports;
    bool m_checked = false;
    bool m_pending = false;
    WeatherValues m_values;
    QString m_valuesTarget; // service and station m_values came from
    std::unique_ptr<Fetch> m_fetch;
};

} // namespace hv
