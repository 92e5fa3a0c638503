/*
 * Fetches the configured city's weather on a worker thread and announces the resulting line
 * through signals. refreshWeather starts a Fetch, the worker posts its values back through the
 * event loop, and finishFetch stores them, starts a waiting request and calls showWeather. A
 * non-null m_fetch means a request is running, and m_pending that another target was asked for
 * meanwhile. All members are used on the object's own thread; the worker touches only its Fetch's
 * client and its copy of the address.
 */
#include "weather/weatherservice.h"

#include "weather/citytable.h"
#include "weather/httpclient.h"

#include <QLoggingCategory>
#include <thread>

Q_LOGGING_CATEGORY(lcWeather, "horavox.weather", QtWarningMsg)

namespace hv {

struct WeatherService::Fetch {
    explicit Fetch(HttpTransportFactory f) : client(std::move(f)) {}
    HttpClient client;
    QString target; // service and station of the request, without the stamp
    std::thread thread;
};

// Config and clock are held by reference, so both must outlive this object.
WeatherService::WeatherService(const ConfigFile &config, const Clock &clock, HttpTransportFactory transports,
                               QObject *parent)
    : QObject(parent), m_config(config), m_clock(clock), m_transports(std::move(transports))
{
}

WeatherService::~WeatherService()
{
    if (m_fetch) {
        // Cancelling first makes the join short. The join must come before the Fetch is destroyed,
        // because the worker still uses its client and destroying a joinable std::thread ends the
        // program.
        m_fetch->client.cancel();
        m_fetch->thread.join();
    }
}

QString WeatherService::serviceAddress() const
{
    QString base = m_config.text(key::WeatherService).trimmed();
    // weatherUrl adds its own slash. A setting of only slashes ends up empty and so gives the
    // default service.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base.isEmpty() ? kDefaultWeatherService : base;
}

void WeatherService::toggleWeather()
{
    m_checked = !m_checked;
    emit menuCheckedChanged(m_checked);
    if (m_checked) {
        emit weatherVisibleChanged(true);
        refreshWeather();
        m_config.setValue(key::ShowWeather, true);
    } else {
        emit weatherVisibleChanged(false);
        m_config.setValue(key::ShowWeather, false);
    }
}

void WeatherService::refreshWeather()
{
    const QString row = CityTable::lookupCity(m_config.text(key::City));
    if (row.isEmpty()) {
        // No station: nothing is sent, the element says so.
        showWeather();
        return;
    }
    // The empty stamp leaves an address that depends only on service and station, so two requests
    // can be compared; the stamp is appended below.
    const QString target = weatherUrl(serviceAddress(), CityTable::stationCode(row), QString());
    if (m_fetch) {
        if (target != m_fetch->target)
            m_pending = true;
        return;
    }
    const QString url = target + requestStamp(m_clock);
    m_fetch = std::make_unique<Fetch>(m_transports);
    m_fetch->target = target;
    Fetch *fetch = m_fetch.get();
    qCDebug(lcWeather) << "fetching" << url;
    fetch->thread = std::thread([this, fetch, url] {
        const WeatherValues values = fetchWeather(fetch->client, url);
        // Queued, so finishFetch runs on the object's thread once control is back in the event
        // loop, after fetch->thread has been assigned.
        QMetaObject::invokeMethod(
            this, [this, values] { finishFetch(values); }, Qt::QueuedConnection);
    });
}

WeatherValues WeatherService::fetchWeather(HttpClient &client, const QString &url)
{
    return readWeatherPage(client.request(url, 0));
}

void WeatherService::finishFetch(const WeatherValues &values)
{
    QString target;
    if (m_fetch) {
        target = m_fetch->target;
        m_fetch->thread.join();
        // The Fetch must be gone before refreshWeather is called below, which would otherwise take
        // the request as still running and send nothing.
        m_fetch.reset();
    }
    m_values = values;
    m_valuesTarget = target;
    // The city saved meanwhile is asked for first, so the line knows its values are on the way.
    if (m_pending) {
        m_pending = false;
        refreshWeather();
    }
    showWeather();
    emit fetchFinished();
}

void WeatherService::showWeather()
{
    const QString city = m_config.text(key::City);
    const QString row = CityTable::lookupCity(city);
    if (row.isEmpty()) {
        emit weatherTextChanged(unknownCityLine(city));
        return;
    }
    // A city's name never goes out with another station's values: while its own are on the way,
    // the line stays as it is.
    const QString target = weatherUrl(serviceAddress(), CityTable::stationCode(row), QString());
    const bool coming = m_fetch && (m_fetch->target == target || m_pending);
    // If B is saved while A is being fetched, A's answer arrives, B's request starts, and this
    // returns because the stored values are A's. Refetching the same station passes, so its
    // earlier values stay on show.
    if (coming && target != m_valuesTarget)
        return;
    emit weatherTextChanged(composeWeatherLine(city, m_values));
}

} // namespace hv
