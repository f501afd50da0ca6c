#include "frame/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

IdleAhead::IdleAhead(std::function<void()> work)
    : finished_(done_.get_future())
    , thread_([this, work = std::move(work)] {
        // Lowering a thread's own priority needs no privilege; if it fails,
        // the work runs at normal priority.
        const sched_param none {};
        (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
        work();
        done_.set_value();
    })
{
}

bool IdleAhead::DoneWithin(std::chrono::milliseconds most)
{
    return finished_.wait_for(most) == std::future_status::ready;
}

IdleAhead LoadFontConfigurationAhead()
{
    return IdleAhead([] { FcInit(); }); // loads the configuration once, safely against other threads
}

std::jthread BuildFontListAhead()
{
    return std::jthread([] { (void)QFontDatabase::families(); });
}
