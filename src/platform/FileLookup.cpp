#include "platform/FileLookup.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <limits>

namespace {

// The entries of one folder that end as the wanted name does (".hy3"), by
// their name in lower case, each with the first of its spellings in name
// order (a null text: the lower-case name itself). A listing is kept while
// the folder's modification time holds; one taken within two seconds of that
// time may miss a change made in the same tick, so it is not kept.
struct Listing {
    QDateTime modified;
    QHash<QString, QString> byLowerName;
};

QMutex lock;
QHash<QString, Listing> listings; // by folder and ending

QString Ending(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString Spelling(const Listing& listing, const QString& lower)
{
    const auto it = listing.byLowerName.constFind(lower);
    if (it == listing.byLowerName.constEnd())
        return {};
    return it->isNull() ? lower : *it;
}

} // namespace

QString FileLookup::FindIgnoringCase(const QString& dir, const QString& name)
{
    const QString exact = dir + name;
    if (QFileInfo::exists(exact))
        return exact;

    const QString folder = dir.isEmpty() ? QStringLiteral(".") : dir;
    const QFileInfo info(folder);
    const QString ending = Ending(name);
    const QString key = info.absoluteFilePath() + QLatin1Char('\n') + ending;
    const QDateTime modified = info.lastModified();
    const QString lower = name.toLower();

    QMutexLocker guard(&lock);
    const auto kept = listings.constFind(key);
    if (kept != listings.constEnd() && modified.isValid() && kept->modified == modified) {
        const QString found = Spelling(*kept, lower);
        return found.isEmpty() ? exact : dir + found;
    }

    // One pass over the folder, unsorted.
    Listing listing;
    listing.modified = modified;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString e = entries.fileName();
        if (!ending.isEmpty() && !e.endsWith(ending, Qt::CaseInsensitive))
            continue;
        const QString l = e.toLower();
        auto it = listing.byLowerName.find(l);
        const QString spelt = e == l ? QString() : e;
        if (it == listing.byLowerName.end())
            listing.byLowerName.insert(l, spelt);
        else if (e < (it->isNull() ? l : *it))
            *it = spelt;
    }
    const QString found = Spelling(listing, lower);
    if (modified.isValid() && modified.msecsTo(QDateTime::currentDateTimeUtc()) > 2000)
        listings.insert(key, std::move(listing));
    else
        listings.remove(key);
    return found.isEmpty() ? exact : dir + found;
}

QString FileLookup::WithSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

int FileLookup::NumberOf(const QString& digits)
{
    int n = 0;
    for (QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        if (n > (std::numeric_limits<int>::max() - 9) / 10)
            break; // more digits than any entry can hold
        n = n * 10 + (ch.unicode() - u'0');
    }
    return n;
}
