// Benchmark half (native): a libmodbus RTU client's round trip for the read
// the PV/SV poll makes (station 1, input registers 0 to 4), on a given tty.
//   zenmar_bench_libmodbus TTY COUNT
// Prints "libmodbus: COUNT round trips, median M us, mean A us".
#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <time.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zenmar_bench_libmodbus TTY COUNT\n");
        return 2;
    }
    int count = std::atoi(argv[2]);
    modbus_t* ctx = modbus_new_rtu(argv[1], 9600, 'N', 8, 1);
    if (!ctx || modbus_connect(ctx) < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], modbus_strerror(errno));
        return 1;
    }
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 2, 0);
    std::vector<double> us;
    uint16_t regs[5];
    for (int i = 0; i < count; ++i) {
        timespec a, b;
        clock_gettime(CLOCK_MONOTONIC, &a);
        int rc = modbus_read_input_registers(ctx, 0, 5, regs);
        clock_gettime(CLOCK_MONOTONIC, &b);
        if (rc != 5) {
            std::fprintf(stderr, "read %d failed: %s\n", i, modbus_strerror(errno));
            continue;
        }
        us.push_back((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    if (us.empty()) return 1;
    std::sort(us.begin(), us.end());
    double mean = 0;
    for (double v : us) mean += v;
    mean /= double(us.size());
    std::printf("libmodbus: %zu round trips, median %.0f us, mean %.0f us\n", us.size(), us[us.size() / 2], mean);
    return 0;
}
