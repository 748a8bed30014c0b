-- The board's role: it may read what the stations are doing (the view station_states)
-- and listen for their changes (LISTEN station_states needs no privilege), nothing else:
-- no run, no subject's result, no writing.

-- As the owner of the database (velmora), once the tables exist (a station of this
-- release has connected). The administrator makes the role first:
-- CREATE ROLE velmora_board LOGIN PASSWORD '...';
GRANT CONNECT ON DATABASE velmora TO velmora_board;
GRANT USAGE ON SCHEMA public TO velmora_board;
GRANT SELECT ON station_states TO velmora_board;
