#include "frame/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

IdleAhead::IdleAhead(std::function<void()> work)
    : done_(std::async(std::launch::async, [work = std::move(work)] {
        // Lowering a thread's own priority needs no privilege; if it fails,
        // the work runs at normal priority.
        const sched_param none {};
        (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
        work();
    }))
{
}

bool IdleAhead::DoneWithin(std::chrono::milliseconds most)
{
    return done_.wait_for(most) == std::future_status::ready;
}

IdleAhead LoadFontConfigurationAhead()
{
    return IdleAhead([] { FcInit(); }); // loads the configuration once, safely against other threads
}

std::jthread BuildFontListAhead()
{
    return std::jthread([] { (void)QFontDatabase::families(); });
}
