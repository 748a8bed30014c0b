-- Reading the laboratory database for analysis. The views run_summary (one row per run)
-- and stimulus_times (one row per stimulus) give times in seconds as numbers and the
-- current subject code; codes are compared without regard to case and surrounding spaces.
-- The view run_scores gives every scoring of a run against norms, a row per measure:
-- norm_set (a set's name, or 'normy pracowni'), norm_version, raw (seconds, or counts),
-- sten, percentile, latest for the newest scoring of its run, and stratum: the subjects
-- of the table or group that scored it ('55–64 lata, K'), NULL for all.
-- The view run_validity gives whether each run can be trusted, as its station judged it
-- when it was recorded: anticipations, lapses, missed stimuli, the thirds' means (seconds),
-- change_percent, doubtful, the reasons in words and the thresholds that judged it.

-- A read-only role, as the owner of the database (velmora), once the tables exist. The
-- administrator makes the role first: CREATE ROLE velmora_read LOGIN PASSWORD '...';
GRANT USAGE ON SCHEMA public TO velmora_read;
GRANT SELECT ON run_summary, stimulus_times, run_scores, run_validity, runs, stimuli, corrections, scorings, scores,
  norm_sets, norm_rows, validity, laboratory_settings TO velmora_read;

-- Mean reaction time per subject per month.
SELECT lower(btrim(subject)) AS subject, to_char(recorded_at, 'YYYY-MM') AS month, count(*) AS runs,
       round(avg(mean_s), 2) AS mean_rt_s
FROM run_summary WHERE status = 'ok'
GROUP BY 1, 2 ORDER BY 1, 2;

-- Errors per programme.
SELECT programme, count(*) AS runs, sum(errors) AS errors, round(avg(errors), 2) AS errors_per_run
FROM run_summary WHERE status = 'ok'
GROUP BY programme ORDER BY programme;

-- Runs per station.
SELECT station, count(*) AS runs, count(*) FILTER (WHERE status = 'damaged') AS damaged,
       max(run) AS last_run
FROM run_summary
GROUP BY station ORDER BY station;

-- Stens of the mean reaction time in each run's newest scoring, per norm set and version.
SELECT norm_set, norm_version, sten, count(*) AS runs, round(avg(raw), 2) AS mean_rt_s
FROM run_scores WHERE latest AND measure = 'sredni_czas' AND sten IS NOT NULL
GROUP BY 1, 2, 3 ORDER BY 1, 2, 3;

-- Doubtful runs per station and programme, and their anticipations.
SELECT r.station, r.programme, count(*) AS runs, count(*) FILTER (WHERE v.doubtful) AS doubtful,
       sum(v.anticipations) AS anticipations
FROM run_summary r JOIN run_validity v USING (station, run)
WHERE r.status = 'ok'
GROUP BY 1, 2 ORDER BY 1, 2;
