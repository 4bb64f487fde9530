// Set before any date is made in this file's process; Node reads TZ anew on assignment.
process.env.TZ = "America/New_York";

import { dateTextCasesIn } from "./dateText.cases";

dateTextCasesIn("America/New_York");
